#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop and
# another C++ project find there.
#   check_install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
app_id=org.talvenor.Talvenor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

# The window and the rules library; the database extensions install into the
# servers' own folders, which no prefix moves (their packages carry them).
for component in Runtime Development; do
  cmake --install "$build_dir" --prefix "$prefix" --component "$component" >/dev/null
done
expected=(
  bin/talvenor
  share/man/man1/talvenor.1
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/icons/hicolor/32x32/apps/$app_id.png
  share/icons/hicolor/48x48/apps/$app_id.png
  share/icons/hicolor/scalable/apps/$app_id.svg
  include/talvenor/places.hpp
  include/talvenor/window_verdict.hpp
  include/talvenor/id_generate.hpp
  lib/libtalvenor-rules.a
  lib/cmake/Talvenor/TalvenorConfig.cmake
  lib/cmake/Talvenor/TalvenorConfigVersion.cmake
  lib/cmake/Talvenor/TalvenorTargets.cmake
)
for file in "${expected[@]}"; do
  [[ -f $prefix/$file ]] || fail "not installed: $file"
done
[[ -x $prefix/bin/talvenor ]] || fail "bin/talvenor is not executable"
for size in 32 48; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
    grep -q "$size x $size" || fail "icon at ${size}x${size} has another size"
done
echo "installed: ${#expected[@]} files in place"

# The installed headers are the public API alone: none of the rules'
# internals, and each compiles on its own from the installed tree.
[[ ! -e $prefix/include/talvenor/internal ]] || fail "the rules' internals are installed"
for header in "$prefix"/include/talvenor/*.hpp; do
  echo "#include <talvenor/${header##*/}>" |
    c++ -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I"$prefix/include" -x c++ - ||
    fail "${header##*/} does not compile on its own from the installed tree"
done
echo "installed headers: each compiles on its own"

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
echo "desktop-file-validate: passed"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

# Another project builds against the installed package, without Qt.
cmake -S "$source_dir/examples/verify_number" -B "$work/example" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/example" >/dev/null
example=$work/example/verify_number
if ldd "$example" | grep -qi qt; then fail "the example links Qt"; fi

output=$("$example" A123456789) || fail "A123456789 not reported valid: $output"
[[ $output == *$'\tValid\t'* ]] || fail "unexpected: $output"
set +e
output=$("$example" A123456788)
status=$?
set -e
[[ $status -eq 1 && $output == *$'\tBadChecksum\t'* ]] ||
  fail "A123456788 not reported as a bad checksum: $output"
echo "example against the package: A123456789 Valid, A123456788 BadChecksum"
