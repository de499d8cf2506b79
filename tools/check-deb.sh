#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/check-deb.sh [OUTDIR]: makes the Debian package quorvel_<version>_amd64.deb
# with cpack (a Release build in build-deb/, with Debian's hardening flags),
# checks it with lintian, then tries it in a clean Debian bookworm root that
# mmdebstrap makes from this machine's own mirror: apt installs it (its
# Depends come from the mirror), `quorvel-cli 汉字` and the window under Xvfb
# run from the installed paths, then `apt-get purge` removes it and nothing of
# it may be left. The package, lintian's report, the logs and a screenshot of
# the window end up in OUTDIR (default build-deb/check). Run by hand, as root
# and with the network; it is not part of ./test.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-deb/check}
build=$root/build-deb
suite=bookworm

# The build's own packages (and build/, which the other scripts expect), then this script's.
QUORVEL_BUILD=$root/build source "$root/tools/setup.sh"
tools=(mmdebstrap lintian netpbm dpkg-dev)
install_missing_packages "${tools[@]}"

echo "== Building the package" >&2
# Debian's compiler and linker flags, hardening included, as a Debian build uses them.
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS but not CPPFLAGS (_FORTIFY_SOURCE).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
rm -rf "$build"
# The package takes FreeType, libpng and zlib from their own packages, not copies.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_INSTALL_LICENCE_TEXTS=OFF \
    -DQUORVEL_STATIC_FREETYPE=OFF >&2
mkdir -p "$out"
cmake --build "$build" >"$out/build.log"
rm -f "$build"/deb/*.deb
(cd "$build" && cpack -G DEB -B "$build/deb" >"$out/cpack.log")
debs=("$build"/deb/quorvel_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "check-deb: cpack made no package" >&2; exit 1; }
cp "$deb" "$out/"
debname=$(basename "$deb")
echo "$debname: $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB" | tee "$out/size.txt" >&2
dpkg-deb -f "$deb" Depends Recommends Section >&2

echo "== lintian" >&2
lintian --info --display-info --pedantic "$deb" >"$out/lintian.txt" 2>&1 || true
grep -v '^N:' "$out/lintian.txt" >&2 || true
if grep -q '^E:' "$out/lintian.txt"; then
    echo "check-deb: lintian reports errors" >&2
    exit 1
fi

# The first Debian mirror that apt here is configured with.
mirror=$(
    {
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '$1 == "URIs:" {print $2}'
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:/) { print $i; break } }'
    } | grep -v -- '-security' | head -1 || true
)
mirror=${mirror:-http://deb.debian.org/debian}
echo "== A clean $suite root from $mirror" >&2

# Runs inside the new root: installs the package with apt, purges it,
# records the root's files, installs it again, runs the programs, purges,
# and compares. Its findings go to
# /root/result; its own exit status is always 0 so that they come out.
cat >"$out/inside.sh" <<'INSIDE'
#!/bin/sh
set -u
r=/root/result
mkdir -p $r
fail() { echo "FAIL: $*" >>$r/failures; }
files() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /root \
        -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \) -prune -o -print | sort
}
export DEBIAN_FRONTEND=noninteractive
# As a user's apt does it: recommended packages too (mmdebstrap turns them off).
if ! apt-get install -y -o APT::Install-Recommends=true /root/"$1" >$r/install.log 2>&1; then
    fail "apt-get install"
    exit 0
fi
# The root with everything the package pulled in but without the package:
# after the second install and the purge, it must be exactly this again.
dpkg --purge quorvel >$r/first-purge.log 2>&1 || fail "dpkg --purge after the first install"
files >$r/before.txt
dpkg -i /root/"$1" >$r/reinstall.log 2>&1 || fail "dpkg -i"
dpkg -L quorvel >$r/files.txt

cd /
[ "$(command -v quorvel-cli)" = /usr/bin/quorvel-cli ] || fail "quorvel-cli is not /usr/bin/quorvel-cli"
if quorvel-cli 汉字 >$r/cli.txt 2>$r/cli.err; then
    grep -q '0BAH,0BAH,0D7H,0D6H' $r/cli.txt || fail "quorvel-cli 汉字 wrote no codes"
    grep -q '},//汉' $r/cli.txt || fail "quorvel-cli 汉字 wrote no glyph lines"
else
    fail "quorvel-cli 汉字 failed: $(cat $r/cli.err)"
fi
quorvel-cli --panel codes 汉字 >$r/codes.txt 2>&1 || fail "quorvel-cli --panel codes"

cat >/root/window.sh <<'WINDOW'
#!/bin/sh
openbox >/dev/null 2>&1 &
sleep 0.5
quorvel 汉字 >/root/result/window.log 2>&1 &
pid=$!
for _ in $(seq 100); do
    if xdotool search --onlyvisible --name '^Quorvel软件$' >/dev/null 2>&1; then
        sleep 1
        xwd -root -silent >/root/result/window.xwd
        kill $pid
        exit 0
    fi
    sleep 0.1
done
kill $pid
exit 1
WINDOW
xvfb-run -a -s "-screen 0 1280x800x24" sh /root/window.sh || fail "the window did not open: $(cat $r/window.log)"

apt-get purge -y quorvel >$r/purge.log 2>&1 || fail "apt-get purge"
dpkg-query -W -f='${db:Status-Status}\n' quorvel >$r/status.txt 2>&1 || true
grep -qx installed $r/status.txt && fail "quorvel is still installed"
files >$r/after.txt
comm -13 $r/before.txt $r/after.txt >$r/left.txt
grep -i quorvel $r/after.txt >$r/left-quorvel.txt && fail "files of quorvel are left: $(cat $r/left-quorvel.txt)"
[ -s $r/left.txt ] && fail "the purge left files that were not there before: $(cat $r/left.txt)"
grep -il quorvel /var/lib/dpkg/status /var/lib/dpkg/info/* 2>/dev/null >>$r/left-quorvel.txt &&
    fail "dpkg still knows quorvel: $(cat $r/left-quorvel.txt)"
# What the programs wrote in the home folder is the user's (settings), which
# a purge rightly leaves; it is listed, not failed.
find /root -path /root/result -prune -o -iname '*quorvel*' ! -name "$1" -print >$r/home.txt
exit 0
INSIDE

rm -rf "$out/result"
mmdebstrap --variant=apt --include=xvfb,xauth,xdotool,openbox,x11-apps \
    --customize-hook="copy-in $deb $out/inside.sh /root" \
    --customize-hook="chroot \"\$1\" sh /root/inside.sh $debname" \
    --customize-hook="copy-out /root/result $out" \
    "$suite" /dev/null "deb $mirror $suite main" >"$out/mmdebstrap.log" 2>&1 || {
    tail -30 "$out/mmdebstrap.log" >&2
    echo "check-deb: mmdebstrap failed" >&2
    exit 1
}

result=$out/result
if [ -f "$result/window.xwd" ]; then
    xwdtopnm "$result/window.xwd" 2>/dev/null | pnmtopng >"$out/window.png" 2>/dev/null &&
        echo "screenshot of the installed window: $out/window.png" >&2
fi
echo "files in the package: $(wc -l <"$result/files.txt"), new files after install and purge: $(wc -l <"$result/left.txt")" >&2
if [ -s "$result/home.txt" ]; then
    echo "written by the programs in the home folder (the user's, kept by the purge):" >&2
    sed 's/^/  /' "$result/home.txt" >&2
fi
if [ -s "$result/failures" ]; then
    cat "$result/failures" >&2
    echo "check-deb: FAILED" >&2
    exit 1
fi
echo "check-deb: $debname installs, runs (quorvel-cli 汉字 and the window) and purges cleanly in a fresh $suite root" >&2
