# SPDX-License-Identifier: GPL-3.0-or-later
# install_missing_packages PACKAGE...: installs, from Debian, those of the
# packages that are not installed yet (sudo when not root).
# debian_source_into DIR PACKAGE: unpacks Debian's source of PACKAGE into
# DIR/PACKAGE-* once, and prints that folder.
# Sourced by the set-up, the release and the page's build scripts.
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

# apt-get source needs a deb-src entry; Debian's images ship only binary ones,
# so one is made from the machine's own archive entry.
ensure_deb_src() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  local list=/etc/apt/sources.list.d/quorvel-deb-src.sources
  if apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
    return
  fi
  local from=/etc/apt/sources.list.d/debian.sources
  if [ -f "$from" ]; then
    echo "Adding a deb-src entry ($list)" >&2
    sed -e 's/^Types:.*/Types: deb-src/' "$from" | $sudo tee "$list.tmp" >/dev/null
    $sudo mv "$list.tmp" "$list"
  elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
    list=/etc/apt/sources.list.d/quorvel-deb-src.list
    echo "Adding deb-src lines ($list)" >&2
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$list.tmp" >/dev/null
    $sudo mv "$list.tmp" "$list"
  else
    echo "no Debian archive entry to copy a deb-src entry from; add one for Debian's archive and run again" >&2
    return 1
  fi
  $sudo "${apt[@]}" update -qq
}

debian_source_into() {
  local into=$1 package=$2 dir
  dir=$(find "$into" -maxdepth 1 -type d -name "$package-*" 2>/dev/null | head -n1)
  if [ -z "$dir" ]; then
    ensure_deb_src || return 1
    mkdir -p "$into"
    echo "Fetching Debian's source of $package" >&2
    (cd "$into" && apt-get source -qq "$package" >&2)
    dir=$(find "$into" -maxdepth 1 -type d -name "$package-*" | head -n1)
    if [ -z "$dir" ]; then
      echo "apt-get source $package made no folder in $into" >&2
      return 1
    fi
  fi
  printf '%s\n' "$dir"
}
