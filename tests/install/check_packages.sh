#!/usr/bin/env bash
# Checks the Debian packages of one build: every package debian/control names
# was built, each holds its files, the program's Depends name what it loads at
# run time, the programs are stripped, and lintian finds no error and no
# warning (informational and pedantic tags are shown, not failed on).
#   check_packages.sh SOURCE_DIR CHANGES_FILE
set -euo pipefail
source_dir=$1
changes=$2
deb_dir=$(dirname "$changes")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
app_id=org.talvenor.Talvenor

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The .deb files the .changes lists, by package name.
declare -A deb_of
while read -r file; do
  deb_of[${file%%_*}]=$deb_dir/$file
done < <(awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 }
              files && $NF ~ /\.deb$/ { print $NF }' "$changes")

packages=$(awk '/^Package:/ { print $2 }' "$source_dir/debian/control")
for package in $packages; do
  [[ -n ${deb_of[$package]:-} ]] || fail "$package was not built"
done

# What each package must hold (paths as dpkg-deb lists them, without "./").
expected_files() {
  case "$1" in
    talvenor)
      echo usr/bin/talvenor usr/share/man/man1/talvenor.1.gz \
        usr/share/applications/$app_id.desktop \
        usr/share/metainfo/$app_id.metainfo.xml \
        usr/share/icons/hicolor/32x32/apps/$app_id.png \
        usr/share/icons/hicolor/48x48/apps/$app_id.png \
        usr/share/icons/hicolor/scalable/apps/$app_id.svg ;;
    libtalvenor-rules-dev)
      echo usr/include/talvenor/window_verdict.hpp usr/include/talvenor/id_generate.hpp \
        usr/include/talvenor/places.hpp \
        usr/lib/$multiarch/libtalvenor-rules.a \
        usr/lib/$multiarch/cmake/Talvenor/TalvenorConfig.cmake \
        usr/lib/$multiarch/cmake/Talvenor/TalvenorConfigVersion.cmake \
        usr/lib/$multiarch/cmake/Talvenor/TalvenorTargets.cmake ;;
    talvenor-cli)
      echo usr/bin/talvenor-cli usr/share/man/man1/talvenor-cli.1.gz ;;
    talvenor-sqlite3)
      echo usr/lib/$multiarch/sqlite3/talvenor.so ;;
    postgresql-15-talvenor)
      echo usr/lib/postgresql/15/lib/talvenor.so \
        usr/share/postgresql/15/extension/talvenor.control ;;
    talvenor-web)
      echo usr/share/talvenor/web/index.html usr/share/talvenor/web/style.css \
        usr/share/talvenor/web/rules-worker.js usr/share/talvenor/web/rules-client.js \
        usr/share/talvenor/web/sw.js usr/share/talvenor/web/manifest.webmanifest ;;
    python3-talvenor)
      echo usr/lib/python3/dist-packages/talvenor/__init__.py \
        usr/lib/python3/dist-packages/talvenor/pandas.py \
        usr/lib/python3/dist-packages/talvenor/__init__.pyi \
        usr/lib/python3/dist-packages/talvenor/py.typed \
        "usr/lib/python3/dist-packages/talvenor/_talvenor.cpython-311-$multiarch.so" ;;
  esac
}

# Dependencies each package must declare.
expected_depends() {
  case "$1" in
    talvenor)
      echo libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins \
        fonts-arphic-uming qt6-translations-l10n ;;
    postgresql-15-talvenor) echo postgresql-15 ;;
    python3-talvenor) echo python3 ;;
    talvenor-web) echo fonts-dejavu-core ;;
  esac
}

for package in $packages; do
  deb=${deb_of[$package]:-}
  [[ -n $deb ]] || continue
  contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||')
  for file in $(expected_files "$package") usr/share/doc/$package/copyright \
      usr/share/doc/$package/changelog.gz; do
    grep -qxF "$file" <<<"$contents" || fail "$package lacks $file"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for dependency in $(expected_depends "$package"); do
    grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" ||
      fail "$package: Depends lacks $dependency: $depends"
  done
  case "$package" in
    talvenor) ;;
    *) grep -q 'libqt6' <<<"$depends" && fail "$package depends on Qt: $depends" ;;
  esac
  if [[ $package != libtalvenor-rules-dev ]] && grep -q '^usr/include/' <<<"$contents"; then
    fail "$package holds headers"
  fi
  echo "check: $package: $(grep -cv '/$' <<<"$contents") files; Depends: $depends"
done

# The web page's service worker keeps exactly the files the package ships
# (sw.js aside); the number font is a link to Debian's own.
if [[ -n ${deb_of[talvenor-web]:-} ]]; then
  unpacked=$(mktemp -d)
  dpkg-deb -x "${deb_of[talvenor-web]}" "$unpacked"
  web=$unpacked/usr/share/talvenor/web
  kept=$(sed -n 's/^const Files = \(.*\);$/\1/p' "$web/sw.js" | tr -d '[]"' | tr ',' '\n' | sort)
  shipped=$(cd "$web" && find . \( -type f -o -type l \) ! -name sw.js | sed 's|^\./||' | sort)
  [[ -n $kept && $kept == "$shipped" ]] ||
    fail "talvenor-web: sw.js keeps [$kept], the package ships [$shipped]"
  font=$web/fonts/DejaVuSansMono.ttf
  [[ -L $font && $(readlink "$font") == */usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ]] ||
    [[ -L $font && $(readlink "$font") == ../../../fonts/truetype/dejavu/DejaVuSansMono.ttf ]] ||
    fail "talvenor-web: the number font is no link to fonts-dejavu-core's"
  rm -rf "$unpacked"
fi

# Programs and extensions are stripped; their debug symbols are in -dbgsym.
for package in talvenor talvenor-cli talvenor-sqlite3 postgresql-15-talvenor python3-talvenor; do
  [[ -n ${deb_of[$package]:-} ]] || continue
  [[ -n ${deb_of[$package-dbgsym]:-} ]] || fail "no $package-dbgsym was built"
  unpacked=$(mktemp -d)
  dpkg-deb -x "${deb_of[$package]}" "$unpacked"
  while read -r elf; do
    file -b "$elf" | grep -q ', stripped' || fail "$package: ${elf#"$unpacked"/} is not stripped"
  done < <(find "$unpacked" -type f \( -path '*/bin/*' -o -name '*.so' \))
  rm -rf "$unpacked"
done

# lintian over the .changes: the .debs and the build information.
set +e
lintian_output=$(lintian --fail-on error,warning --display-info --pedantic \
  --tag-display-limit 0 "$changes" 2>&1)
lintian_status=$?
set -e
if [[ -n $lintian_output ]]; then
  sed 's/^/lintian| /' <<<"$lintian_output"
fi
for severity in E W I P; do
  printf '%s=%s ' "$severity" "$(grep -c "^$severity: " <<<"$lintian_output")"
done | sed 's/^/lintian: tags by severity (E error, W warning, I info, P pedantic): /'
echo
[[ $lintian_status -eq 0 ]] || fail "lintian found errors or warnings (exit code $lintian_status)"

if [[ $failures -gt 0 ]]; then
  echo "check: $failures failures"
  exit 1
fi
echo "check: all packages hold their files, Depends and stripped programs; lintian clean"
