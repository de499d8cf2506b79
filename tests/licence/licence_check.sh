#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# licence_check.sh SOURCE_DIR BUILD_DIR: every source file we wrote names its
# licence, and every shipped form that exists here holds our licence, the
# notices of what comes from others and the fonts' terms.
set -euo pipefail
src=$1
build=$2
fail=0
problem() { echo "licence check: $*" >&2; fail=1; }

# Source files: the SPDX line within the first three lines (after a shebang).
cd "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files)
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  case "$f" in
    licences/*|LICENSE|THIRD-PARTY-NOTICES|packaging/copyright) continue ;;
    *.cpp|*.h|*.c|*.inc|*.js|*.mjs|*.css|*.html|*.py|*.sh|*.cmake|*.cmake.in|*CMakeLists.txt|run|test|.ci/run) ;;
    *) continue ;;
  esac
  head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || problem "$f has no SPDX-License-Identifier line"
done

# What a form must hold: our licence, the notices and the fonts' terms.
need() { # need FORM LISTING NAME...
  local form=$1 listing=$2
  shift 2
  for name in "$@"; do
    grep -qE "(^|/)$name\$" <<<"$listing" || problem "$form lacks $name"
  done
}

# The build folder: the fonts' terms beside the font files.
if [ -f "$build/HZK16.GBK" ]; then
  need "the build folder" "$(ls "$build")" UNIFONT-TERMS.txt GPL-2.txt
fi

# The install tree.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
tree=$(cd "$prefix" && find . -type f | sed 's|^\./||')
need "the install tree" "$tree" share/doc/quorvel/LICENSE share/doc/quorvel/THIRD-PARTY-NOTICES \
  share/quorvel/UNIFONT-TERMS.txt share/quorvel/GPL-2.txt

# The Windows zip, the page and the Debian package, where they were made.
for zip in "$src"/dist/quorvel-*-windows-x64.zip; do
  [ -f "$zip" ] || continue
  need "$(basename "$zip")" "$(unzip -Z1 "$zip")" LICENSE THIRD-PARTY-NOTICES UNIFONT-TERMS.txt GPL-2.txt
done
if [ -d "$src/build-web/dist" ]; then
  need "the page" "$(cd "$src/build-web/dist" && find . -type f)" LICENSE THIRD-PARTY-NOTICES UNIFONT-TERMS.txt
fi
for deb in "$build"/quorvel_*.deb "$src"/dist/quorvel_*.deb; do
  [ -f "$deb" ] || continue
  need "$(basename "$deb")" "$(dpkg-deb -c "$deb" | awk '{print $NF}')" usr/share/doc/quorvel/copyright \
    usr/share/doc/quorvel/THIRD-PARTY-NOTICES usr/share/quorvel/UNIFONT-TERMS.txt
done

exit $fail
