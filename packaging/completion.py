#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shell completion for a Quorvel program, made by the build from the
program's own --help, so that it offers exactly the options the program has.

    completion.py --shell bash|zsh --operands files|none --output FILE -- PROGRAM

From the help text it takes every option line ("  -s, --size PX  text",
"      --force  text"), the option's value placeholder, and the values an
option takes where the text lists them: "--panel codes|horizontal|vertical"
in the usage line or the option's line, or a list such as "codes,
horizontal or vertical" in its description. A FILE, SOURCE, OUTPUT or PATH value completes
file names, DIR folder names; other values (numbers, names) complete nothing.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

FILE_VALUES = {"FILE", "SOURCE", "OUTPUT", "PATH", "HEADER", "FONT"}
DIR_VALUES = {"DIR", "FOLDER"}

OPTION_LINE = re.compile(
    r"^\s+(?:(-[A-Za-z0-9]),\s+)?(--[A-Za-z0-9][-A-Za-z0-9]*)(?:[ =]([^\s,]+))?(?:\s{2,}(.*))?$"
)
SHORT_ONLY_LINE = re.compile(r"^\s+(-[A-Za-z0-9])(?: ([^\s,]+))?(?:\s{2,}(.*))?$")
WORD = r"[a-z0-9][-a-z0-9.+_]*"
PIPE_LIST = re.compile(rf"^{WORD}(?:\|{WORD})+$")
# "rows, columns, pages or bands", once the remarks in brackets are taken out.
WORD_LIST = re.compile(rf"(?<![-\w'])({WORD}(?:, {WORD})*,? or {WORD})(?![-\w'])")
NOT_VALUES = {"a", "an", "the", "one", "any", "it", "is", "as", "to", "of", "and", "in"}


class Option:
    def __init__(self, long, short, value, text):
        self.long = long
        self.short = short
        self.value = value  # the placeholder, or None for a flag
        self.text = text
        self.choices = []

    def names(self):
        return [n for n in (self.short, self.long) if n]

    def kind(self):
        if self.value is None:
            return "flag"
        if self.choices:
            return "choices"
        base = self.value.strip("[]<>").upper()
        if base in FILE_VALUES:
            return "file"
        if base in DIR_VALUES:
            return "dir"
        return "other"


def parse_help(text):
    options = {}
    order = []
    current = None
    for line in text.splitlines():
        m = OPTION_LINE.match(line)
        if m and m.group(2) != "--":
            short, long, value, desc = m.groups()
            current = Option(long, short, value, desc or "")
            if long not in options:
                order.append(long)
            options[long] = current
            continue
        m = SHORT_ONLY_LINE.match(line)
        if m:
            current = None
            continue
        if current is not None and line.startswith(" " * 8) and line.strip():
            current.text += " " + line.strip()
            continue
        current = None
    usage = " ".join(l for l in text.splitlines() if "--" in l and "[" in l)
    for name in order:
        opt = options[name]
        if opt.value is None:
            continue
        if PIPE_LIST.match(opt.value):
            opt.choices = opt.value.split("|")
            continue
        m = re.search(re.escape(name) + rf"[ =]({WORD}(?:\|{WORD})+)", usage)
        if m:
            opt.choices = m.group(1).split("|")
            continue
        m = re.search(rf"\b({WORD}(?:\|{WORD})+)\b", opt.text)
        if m:
            opt.choices = m.group(1).split("|")
            continue
        if opt.kind() != "other":
            continue
        plain = re.sub(r"\s*\([^()]*\)", "", opt.text)
        for m in WORD_LIST.finditer(plain):
            words = [w for w in re.split(r",? or |, ", m.group(1)) if w]
            if any(w in NOT_VALUES for w in words):
                continue
            opt.choices += [w for w in words if w not in opt.choices]
    return [options[n] for n in order]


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
        elif kind == "dir":
            body = 'compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur"))'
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
    return f"""# bash completion for {program}: made by the build from its --help.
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
            elif kind == "dir":
                action = f":{label}:_files -/"
            else:
                action = f":{label}: "
        if o.short:
            specs.append(f"'({o.short} {o.long})'{{{o.short},{o.long}{eq}}}'[{desc}]{action}'")
        else:
            specs.append(f"'{o.long}{eq}[{desc}]{action}'")
    specs.append("'*:file:_files'" if operands == "files" else "'*:text: '")
    body = " \\\n  ".join(specs)
    return f"""#compdef {program}
# zsh completion for {program}: made by the build from its --help.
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

    run = subprocess.run(args.command + ["--help"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"completion.py: {args.command[0]} --help failed ({run.returncode}): {run.stderr.strip()}")
    options = parse_help(run.stdout)
    if not options:
        sys.exit(f"completion.py: no options found in the --help of {args.command[0]}")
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
