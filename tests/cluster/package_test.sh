#!/usr/bin/env bash
# The .deb and .rpm that CPack makes of this build: their fields, their
# files (the four tools, their manual pages, the README, the examples and
# the module file, all under /usr), their architecture, a dependency on the C
# library alone (none for static tools), the .deb's opsieve,
# opsieve-functions and lapstat-compare, unpacked into a temporary root, at
# work (through the emulator, in a cross build), and what lintian
# and rpmlint say of both.
# Usage: package_test.sh CPACK BUILD_DIR EXAMPLES VERSION STATIC_TOOLS PROCESSOR [EMULATOR...]
set -euo pipefail
cpack=$1 build=$2 examples=$3 version=$4 static=$5 processor=$6
emulator=("${@:7}")
here=$(dirname "$0")
. "$here/common.sh"

require "dpkg-dev rpm lintian rpmlint gpg file" dpkg-deb dpkg-shlibdeps rpm rpmbuild rpmsign lintian \
  rpmlint gpg gpgconf file

# The names of the processor in each package format, its dynamic loader, and
# how file(1) names its machine code.
case $processor in
  x86_64) deb_arch=amd64 rpm_arch=x86_64 loader=ld-linux-x86-64.so.2 machine=x86-64 ;;
  aarch64) deb_arch=arm64 rpm_arch=aarch64 loader=ld-linux-aarch64.so.1 machine="ARM aarch64" ;;
  ppc64le) deb_arch=ppc64el rpm_arch=ppc64le loader=ld64.so.2 machine="64-bit PowerPC" ;;
  s390x) deb_arch=s390x rpm_arch=s390x loader=ld64.so.1 machine="IBM S/390" ;;
  *) fail "no package architecture known for the processor $processor" ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/package-test.XXXXXX")
# The gpg-agent that signing starts lives on in the test's GNUPGHOME: stop
# it before its folder goes.
trap '[ ! -d "$work/gnupg" ] || GNUPGHOME=$work/gnupg gpgconf --kill gpg-agent; rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -G "DEB;RPM" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(echo "$work"/packages/*.deb)
rpm=$(echo "$work"/packages/*.rpm)
[ -f "$deb" ] && [ -f "$rpm" ] || fail "no single .deb and .rpm: $(ls "$work/packages")"

expected_files="/usr/bin/lapstat
/usr/bin/lapstat-compare
/usr/bin/opsieve
/usr/bin/opsieve-functions
/usr/share/doc/opsieve-lapstat/README.md
/usr/share/doc/opsieve-lapstat/changelog.gz
/usr/share/doc/opsieve-lapstat/copyright
/usr/share/man/man1/lapstat.1.gz
/usr/share/man/man1/lapstat-compare.1.gz
/usr/share/man/man1/opsieve-functions.1.gz
/usr/share/man/man1/opsieve.1.gz
/usr/share/modulefiles/opsieve-lapstat/$version.lua"
# Every file of the examples folder but its build files.
expected_files=$(sort <<<"$expected_files"$'\n'"$(cd "$examples" &&
  find . -type f ! -name CMakeLists.txt ! -name '*.cmake' | sed 's|^\.|/usr/share/doc/opsieve-lapstat/examples|')")
# Static tools tell lintian that they are static on purpose.
[ "$static" != 1 ] || expected_files=$(sort <<<"$expected_files"$'\n'/usr/share/lintian/overrides/opsieve-lapstat)
deb_files=$(dpkg-deb -c "$deb" | awk '/^-/ { sub(/^\./, "", $6); print $6 }' | sort)
rpm_files=$(rpm -qp --queryformat '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | awk '/^-/ { print $2 }' | sort)
[ "$deb_files" = "$expected_files" ] || fail "files of the .deb:"$'\n'"$deb_files"
[ "$rpm_files" = "$expected_files" ] || fail "files of the .rpm:"$'\n'"$rpm_files"
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./usr/' | grep -v '^\./$' &&
  fail "the .deb has files outside /usr"
rpm -qlp "$rpm" | grep -v '^/usr/' && fail "the .rpm has files outside /usr"

# (sed reads to the end: head would close the pipe on dpkg-deb, whose
# broken-pipe status pipefail then reports as a failure now and then)
summary=$(dpkg-deb -f "$deb" Description | sed -n 1p)
[ "$(dpkg-deb -f "$deb" Package)" = opsieve-lapstat ] || fail "deb name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "deb version"
[ -n "$summary" ] || fail "deb summary"
[ "$(rpm -qp --queryformat '%{NAME} %{VERSION} %{SUMMARY}' "$rpm")" = "opsieve-lapstat $version $summary" ] ||
  fail "rpm fields: $(rpm -qip "$rpm")"
license=$(rpm -qp --queryformat '%{LICENSE}' "$rpm")
deb_arch_field=$(dpkg-deb -f "$deb" Architecture) rpm_arch_field=$(rpm -qp --queryformat '%{ARCH}' "$rpm")
[ "$deb_arch_field" = "$deb_arch" ] || fail "deb architecture $deb_arch_field in place of $deb_arch"
[ "$rpm_arch_field" = "$rpm_arch" ] || fail "rpm architecture $rpm_arch_field in place of $rpm_arch"
[ -n "$license" ] && [ "$license" != unknown ] || fail "rpm licence: $license"

# What the packages need of the system: the C library (whose package also
# holds the dynamic loader and the maths library of lapstat-compare), or
# nothing at all.
depends=$(dpkg-deb -f "$deb" Depends)
requires=$(rpm -qpR "$rpm" | grep -v '^rpmlib(' || true)
if [ "$static" = 1 ]; then
  [ -z "$depends" ] || fail "static tools, but the .deb depends on $depends"
  [ -z "$requires" ] || fail "static tools, but the .rpm requires $requires"
else
  [[ $depends =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] || fail "the .deb depends on $depends"
  [ -n "$requires" ] || fail "the .rpm requires nothing, not even the C library"
  grep -qvE "^(libc\\.so\\.6|libm\\.so\\.6|${loader//./\\.}|rtld)\\(" <<<"$requires" &&
    fail "the .rpm requires more than the C library and $loader: $requires"
fi

dpkg-deb -x "$deb" "$work/root"
grep -qxF "prepend_path(\"PATH\", \"/usr/bin\")" "$work/root/usr/share/modulefiles/opsieve-lapstat/$version.lua" ||
  fail "module file of the .deb: $(cat "$work/root/usr/share/modulefiles/opsieve-lapstat/$version.lua")"
# Each tool is the processor's code, started by its loader (or static).
for tool in opsieve opsieve-functions lapstat lapstat-compare; do
  description=$(file -b "$work/root/usr/bin/$tool")
  [[ $description == *"$machine"* ]] || fail "the .deb's $tool is not $machine code: $description"
  if [ "$static" = 1 ]; then
    [[ $description == *"statically linked"* ]] || fail "the .deb's $tool is not static: $description"
  else
    [[ $description == *"interpreter /"*"/$loader,"* ]] || fail "the .deb's $tool is not for $loader: $description"
  fi
done
(cd "$examples" && "${emulator[@]}" "$work/root/usr/bin/opsieve" kernel.txt 2>/dev/null) >"$work/census" ||
  fail "the .deb's opsieve ended with status $?"
diff -u "$examples/kernel.txt.expected" "$work/census" || fail "the .deb's opsieve printed another census"
(cd "$examples" && "${emulator[@]}" "$work/root/usr/bin/opsieve-functions" kernel-no-raw.txt) \
  >"$work/functions" || fail "the .deb's opsieve-functions ended with status $?"
diff -u "$examples/kernel-no-raw.txt.functions.expected" "$work/functions" ||
  fail "the .deb's opsieve-functions printed other rows"
"${emulator[@]}" "$work/root/usr/bin/lapstat-compare" --values "$examples/kyber_speed.out" \
  "$examples/two_runs.out" 2>/dev/null >"$work/values" || fail "the .deb's lapstat-compare ended with status $?"
[ "$(wc -l <"$work/values")" = 102 ] || fail "the .deb's lapstat-compare listed other values: $(cat "$work/values")"

# lintian: nothing at all. rpmlint: no error once the .rpm is signed, as a
# site signs it (here with a key made for the test, known to an rpm
# database of the test's own), and only the warnings CONTRIBUTING.md explains.
grep -qxF "License: $license" "$work/root/usr/share/doc/opsieve-lapstat/copyright" ||
  fail "the copyright file does not name the licence $license"
# (Its standard error holds at most a notice about running as root.)
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err" ||
  fail "lintian: $(cat "$work/lintian.log" "$work/lintian.err")"
[ ! -s "$work/lintian.log" ] || fail "lintian: $(cat "$work/lintian.log")"
mkdir -m 700 "$work/gnupg" "$work/home" "$work/signed"
export GNUPGHOME=$work/gnupg
gpg --batch --passphrase '' --quick-gen-key 'Site packager <packager@example.org>' ed25519 sign never \
  >"$work/gpg.log" 2>&1 || fail "gpg: $(cat "$work/gpg.log")"
cp "$rpm" "$work/signed/"
signed=$work/signed/$(basename "$rpm")
rpmsign --addsign --define "__gpg $(type -P gpg)" --define '_gpg_name Site packager' "$signed" \
  </dev/null >"$work/rpmsign.log" 2>&1 || fail "rpmsign: $(cat "$work/rpmsign.log")"
gpg --export --armor >"$work/key.asc"
rpm --dbpath "$work/rpmdb" --import "$work/key.asc" || fail "rpm --import of the test's key"
echo "%_dbpath $work/rpmdb" >"$work/home/.rpmmacros"
explained="no-url-tag|invalid-license|no-manual-page-for-binary|manpage-not-compressed bz2"
filter=()
if [ "$static" = 1 ]; then
  filter=(-r "$examples/../packaging/opsieve-lapstat-static.rpmlintrc")
  explained+="|position-independent-executable-suggested"
fi
HOME=$work/home rpmlint "${filter[@]}" "$signed" >"$work/rpmlint.log" 2>&1 || fail "rpmlint: $(cat "$work/rpmlint.log")"
grep -E ': [EW]: ' "$work/rpmlint.log" | grep -vE ": W: ($explained)( |\$)" &&
  fail "rpmlint, beyond the warnings CONTRIBUTING.md explains: $(cat "$work/rpmlint.log")"

echo "$(basename "$deb"): Depends: ${depends:-(nothing)}"
echo "$(basename "$rpm"): License: $license; requires:"
echo "${requires:-(nothing)}"
echo "files of both:"
echo "$expected_files"
echo "the .deb's opsieve on kernel.txt:"
cat "$work/census"
echo "the .deb's opsieve-functions on kernel-no-raw.txt:"
cat "$work/functions"
echo "the .deb's lapstat-compare listed $(($(wc -l <"$work/values") - 1)) values"
echo "lintian: nothing to say; rpmlint on the signed .rpm:"
grep -E ': [EW]: |errors' "$work/rpmlint.log" || true
