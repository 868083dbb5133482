#!/bin/sh
# Builds the .deb from this build, unpacks it with dpkg-deb -x into a temporary folder (nothing
# is installed on the machine) and runs the programs from there.
set -eu
cpack=$1
build=$2
cmake=$(dirname "$cpack")/cmake
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "deb package: $*" >&2
    exit 1
}

(cd "$build" && "$cpack" -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$tmp"/out/pakscope_*.deb) || fail "no pakscope_*.deb made"
[ "$(dpkg-deb -f "$deb" Package)" = pakscope ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6core6 qt6-qpa-plugins libc6 libssl3; do
    case "$depends" in *"$d"*) ;; *) fail "Depends lacks $d: $depends" ;; esac
done

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/pakscope usr/bin/pakscope-cli usr/bin/pakscope-debugview \
    usr/lib/pakscope/pakscope-cli-full \
    usr/share/applications/pakscope.desktop \
    usr/share/icons/hicolor/scalable/apps/pakscope.svg \
    usr/share/mime/packages/pakscope.xml \
    usr/share/man/man1/pakscope.1 usr/share/man/man1/pakscope-cli.1 \
    usr/share/man/man1/pakscope-debugview.1; do
    [ -e "$root/$f" ] || fail "missing $f"
done

for p in pakscope pakscope-cli pakscope-debugview; do
    "$root/usr/bin/$p" --version | grep -q "^$p " || fail "$p --version"
done

# The same files from `cmake --install` into a prefix of one's own.
"$cmake" --install "$build" --prefix "$tmp/prefix" >/dev/null || fail "cmake --install"
for f in bin/pakscope bin/pakscope-cli bin/pakscope-debugview share/applications/pakscope.desktop \
    share/icons/hicolor/scalable/apps/pakscope.svg share/mime/packages/pakscope.xml \
    share/man/man1/pakscope.1 lib/pakscope/pakscope-cli-full; do
    [ -e "$tmp/prefix/$f" ] || fail "cmake --install left out $f"
done

# A package built and listed by the unpacked programs.
printf 'hello' >"$tmp/a.txt"
"$root/usr/bin/pakscope-cli" build "$tmp/p.mrp" "$tmp/a.txt" >/dev/null || fail "build"
"$root/usr/bin/pakscope-cli" list "$tmp/p.mrp" >"$tmp/list.txt" || fail "list"
grep -q "a.txt" "$tmp/list.txt" || fail "list does not name a.txt"
# A command that pakscope-cli hands over to the full program where the package puts it.
"$root/usr/bin/pakscope-cli" list --json "$tmp/p.mrp" | grep -q '"a.txt"' || fail "list --json"
echo "deb package: ok"
