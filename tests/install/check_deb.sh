#!/usr/bin/env bash
# Builds the Debian packages with CPack and checks their files and the
# program package's dependencies.
#   check_deb.sh BUILD_DIR
set -euo pipefail
build_dir=$1
app_id=org.talvenor.Talvenor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/talvenor_*.deb)
dev=$(ls "$work"/out/libtalvenor-rules-dev_*.deb)

contents=$(dpkg-deb -c "$deb")
for file in usr/bin/talvenor usr/share/applications/$app_id.desktop \
    usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/icons/hicolor/32x32/apps/$app_id.png \
    usr/share/icons/hicolor/48x48/apps/$app_id.png \
    usr/share/icons/hicolor/scalable/apps/$app_id.svg; do
  grep -q "\./$file\$" <<<"$contents" || fail "$(basename "$deb") lacks $file"
done
grep -q 'usr/include' <<<"$contents" && fail "the program package holds headers"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins \
    fonts-arphic-uming qt6-translations-l10n; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
echo "$(basename "$deb") Depends: $depends"

dev_contents=$(dpkg-deb -c "$dev")
for file in usr/include/talvenor/id_verify.hpp usr/lib/libtalvenor-rules.a \
    usr/lib/cmake/Talvenor/TalvenorConfig.cmake; do
  grep -q "\./$file\$" <<<"$dev_contents" || fail "$(basename "$dev") lacks $file"
done
echo "$(basename "$dev"): headers, library and CMake package"
