#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/web/test.sh: builds the page (tools/web/build.sh), installs Debian's
# chromium, AR PL UMing and axe-core (npm) when they are missing, and runs the
# page's tests in headless Chromium against quorvel-cli. With --bench, runs
# bench/web_bench.py afterwards.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${QUORVEL_WEB_BUILD:-$root/build-web}"

"$root/tools/web/build.sh" >/dev/null

if [ -z "${QUORVEL_CHROMIUM:-}" ] && ! command -v chromium >/dev/null; then
  echo "Installing: chromium" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  $sudo "${apt[@]}" update -qq
  $sudo "${apt[@]}" install -y -qq --no-install-recommends chromium >&2
fi

# AR PL UMing, the TrueType collection dropped onto the page in its tests.
source "$root/tools/packages.sh"
install_missing_packages fonts-arphic-uming

# axe-core, the accessibility checker the page's tests run in the page.
# Installed once into the build folder from npm, at a fixed version.
axe_version=4.10.3
if [ "$(cat "$out/npm/axe-version" 2>/dev/null)" != "$axe_version" ]; then
  command -v npm >/dev/null || install_missing_packages npm
  echo "Installing: axe-core $axe_version (npm)" >&2
  mkdir -p "$out/npm"
  npm install --prefix "$out/npm" --no-audit --no-fund --silent "axe-core@$axe_version" >&2
  echo "$axe_version" >"$out/npm/axe-version"
fi

python3 "$root/tests/web/test_page.py" "$out"
if [ "${1:-}" = "--bench" ]; then
  python3 "$root/bench/web_bench.py" "$out"
fi
