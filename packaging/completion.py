#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shell completion for a Quorvel program, made by the build from the
program's own option table, so that it offers exactly the options and the
values the program takes.

    completion.py --shell bash|zsh --operands files|none --output FILE -- PROGRAM

The program writes its table with the hidden option --dump-options, a row a
line of tab-separated fields: long name, short name, value placeholder, kind
(flag, file, choices or other), the choices separated by blanks, and the help
text. A file value completes file names, choices complete the choices, other
values (numbers, names) complete nothing.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

KINDS = {"flag", "file", "choices", "other"}


class Option:
    def __init__(self, long, short, value, kind, choices, text):
        self.long = long
        self.short = short or None
        self.value = value or None  # the placeholder, or None for a flag
        self.text = text
        self.choices = choices
        self._kind = kind

    def names(self):
        return [n for n in (self.short, self.long) if n]

    def kind(self):
        return self._kind


def parse_dump(text):
    options = []
    for number, line in enumerate(text.splitlines(), 1):
        fields = line.split("\t")
        if len(fields) != 6 or not fields[0].startswith("--") or fields[3] not in KINDS:
            raise ValueError(f"line {number} of the option table is not a row: {line!r}")
        long, short, value, kind, choices, help_text = fields
        options.append(Option(long, short, value, kind, choices.split(), help_text))
    return options


def function_name(program):
    return "_" + re.sub(r"[^A-Za-z0-9]", "_", program)


def bash_script(program, options, operands):
    words = " ".join(n for o in options for n in o.names())
    cases = []
    for o in options:
        pattern = "|".join(o.names())
        kind = o.kind()
        if kind == "choices":
            body = f"COMPREPLY=($(compgen -W '{' '.join(o.choices)}' -- \"$cur\"))"
        elif kind == "file":
            body = 'compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur"))'
        elif kind == "other":
            body = "COMPREPLY=()"
        else:
            continue
        cases.append(f"        {pattern}) {body}; return 0 ;;")
    operand = (
        'compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur"))'
        if operands == "files"
        else "COMPREPLY=()"
    )
    fn = function_name(program)
    return f"""# bash completion for {program}: made by the build from its option table.
{fn}()
{{
    local cur=${{COMP_WORDS[COMP_CWORD]}} prev= opt= i
    ((COMP_CWORD > 0)) && prev=${{COMP_WORDS[COMP_CWORD - 1]}}
    # bash splits "--name=value" at the "=" into three words.
    if [[ $cur == = ]]; then
        opt=$prev cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        opt=${{COMP_WORDS[COMP_CWORD - 2]}}
    elif [[ $cur == --*=* ]]; then
        opt=${{cur%%=*}} cur=${{cur#*=}}
    else
        opt=$prev
    fi
    case $opt in
{chr(10).join(cases)}
    esac
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${{COMP_WORDS[i]}} == -- ]]; then
            {operand}
            return 0
        fi
    done
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '{words}' -- "$cur"))
        return 0
    fi
    {operand}
}}
complete -F {fn} {program}
"""


def zsh_quote(text):
    text = text.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]").replace(":", "\\:")
    return text.replace("'", "'\\''")


def zsh_script(program, options, operands):
    specs = []
    for o in options:
        desc = zsh_quote(re.split(r" \(|[:;]", o.text)[0].strip())
        kind = o.kind()
        if kind == "flag":
            action = ""
            eq = ""
        else:
            eq = "="
            label = zsh_quote(o.value.lower())
            if kind == "choices":
                action = f":{label}:({' '.join(o.choices)})"
            elif kind == "file":
                action = f":{label}:_files"
            else:
                action = f":{label}: "
        if o.short:
            specs.append(f"'({o.short} {o.long})'{{{o.short},{o.long}{eq}}}'[{desc}]{action}'")
        else:
            specs.append(f"'{o.long}{eq}[{desc}]{action}'")
    specs.append("'*:file:_files'" if operands == "files" else "'*:text: '")
    body = " \\\n  ".join(specs)
    return f"""#compdef {program}
# zsh completion for {program}: made by the build from its option table.
_arguments -s -S \\
  {body}
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--shell", choices=("bash", "zsh"), required=True)
    ap.add_argument("--operands", choices=("files", "none"), required=True)
    ap.add_argument("--output", required=True)
    ap.add_argument("command", nargs="+")
    args = ap.parse_args()

    run = subprocess.run(args.command + ["--dump-options"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"completion.py: {args.command[0]} --dump-options failed ({run.returncode}): {run.stderr.strip()}")
    try:
        options = parse_dump(run.stdout)
    except ValueError as e:
        sys.exit(f"completion.py: {args.command[0]}: {e}")
    if not options:
        sys.exit(f"completion.py: {args.command[0]} lists no options")
    program = os.path.basename(args.command[0])
    make = bash_script if args.shell == "bash" else zsh_script
    text = make(program, options, args.operands)

    out_dir = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(out_dir, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".completion-")
    try:
        with os.fdopen(fd, "w") as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, args.output)
    except BaseException:
        os.unlink(tmp)
        raise


if __name__ == "__main__":
    main()
