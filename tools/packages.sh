# SPDX-License-Identifier: GPL-3.0-or-later
# install_missing_packages PACKAGE...: installs, from Debian, those of the
# packages that are not installed yet (sudo when not root). Sourced by the
# set-up and the release scripts.
install_missing_packages() {
  # One dpkg-query for the whole list: the set-up runs before every ./run and ./test.
  local -A installed=()
  local name state p
  while read -r name state; do
    if [ "$state" = installed ]; then installed[$name]=1; fi
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true)
  local missing=()
  for p in "$@"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Several builds may install at once: wait for apt's and dpkg's locks instead of failing.
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  $sudo "${apt[@]}" update -qq
  $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
}
