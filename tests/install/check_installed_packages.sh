#!/usr/bin/env bash
# Run as root inside a fresh Debian 12 root where every package the project
# builds was just installed with apt (scripts/check-fresh, install step):
# checks the desktop entry and icons, builds examples/verify_number against
# libtalvenor-rules-dev with only cmake, g++ and make added, and runs
# talvenor-cli and the SQLite and PostgreSQL extensions. The window itself is
# opened and closed from outside the root.
#   check_installed_packages.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
app_id=org.talvenor.Talvenor
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "FAIL: $*"
  exit 1
}
add_packages() { apt-get install -y -q --no-install-recommends "$@" >/dev/null; }

for package in $(awk '/^Package:/ { print $2 }' "$source_dir/debian/control"); do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || fail "$package is not installed"
done
echo "check: every package of debian/control is installed"

for file in /usr/share/applications/$app_id.desktop \
    /usr/share/metainfo/$app_id.metainfo.xml \
    /usr/share/icons/hicolor/32x32/apps/$app_id.png \
    /usr/share/icons/hicolor/48x48/apps/$app_id.png \
    /usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    /usr/share/man/man1/talvenor.1.gz; do
  [[ -s $file ]] || fail "missing or empty: $file"
done
grep -qx 'Exec=talvenor' /usr/share/applications/$app_id.desktop ||
  fail "the desktop entry does not start talvenor: $(grep '^Exec' /usr/share/applications/$app_id.desktop)"
grep -qx "Icon=$app_id" /usr/share/applications/$app_id.desktop ||
  fail "the desktop entry names another icon"
echo "check: desktop entry, metadata, icons and manual page in place"

# Another project against the rules package: only a compiler and CMake added.
add_packages cmake g++ make
work=$(mktemp -d)
cmake -S "$source_dir/examples/verify_number" -B "$work" >/dev/null
cmake --build "$work" >/dev/null
if ldd "$work/verify_number" | grep -qi 'libqt'; then fail "verify_number links Qt"; fi
output=$("$work/verify_number" A123456789) || fail "A123456789 not reported valid: $output"
[[ $output == *$'\tValid\t'* ]] || fail "A123456789: $output"
set +e
output=$("$work/verify_number" A123456788)
status=$?
set -e
[[ $status -eq 1 && $output == *$'\tBadChecksum\t'* ]] ||
  fail "A123456788 (exit code $status): $output"
echo "check: verify_number against libtalvenor-rules-dev: A123456789 Valid, A123456788 BadChecksum"

version=$(dpkg-query -W -f='${Version}' talvenor-cli)
output=$(talvenor-cli --version) || fail "talvenor-cli --version failed: $output"
[[ $output == *"$version"* ]] || fail "talvenor-cli --version says '$output', not $version"
echo "check: talvenor-cli --version: $output"

add_packages sqlite3
extension=$(dpkg -L talvenor-sqlite3 | grep '/sqlite3/talvenor\.so$') ||
  fail "talvenor-sqlite3 holds no sqlite3/talvenor.so"
output=$(sqlite3 :memory: ".load $extension" \
  "SELECT talvenor_valid('A123456789'), talvenor_reason('A123456788');") ||
  fail "the SQLite extension: $output"
[[ $output == '1|bad-checksum' ]] || fail "the SQLite extension answered '$output'"
echo "check: SQLite .load talvenor: talvenor_valid('A123456789')=1, talvenor_reason('A123456788')=bad-checksum"

# postgresql-15's installation made the cluster 15/main; nothing started it.
pg_ctlcluster 15 main start
output=$(runuser -u postgres -- psql -X -q -tA -v ON_ERROR_STOP=1 \
  -c 'CREATE EXTENSION talvenor' \
  -c "SELECT talvenor_valid('A123456789'), talvenor_reason('A123456788')" 2>&1) || {
  pg_ctlcluster 15 main stop
  fail "the PostgreSQL extension: $output"
}
pg_ctlcluster 15 main stop
[[ $output == 't|bad-checksum' ]] || fail "the PostgreSQL extension answered '$output'"
echo "check: PostgreSQL CREATE EXTENSION talvenor: talvenor_valid('A123456789')=t, talvenor_reason('A123456788')=bad-checksum"
