#!/usr/bin/env bash
# Builds the Debian package of this build tree (cpack -G DEB) and checks it as a packager would:
# its files, its dependencies (the runtime libraries and the font, no development or test
# packages), and that the program unpacked from it runs and finds its data.
#   debian_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$(realpath "$1") version=$2
unset ROPEHAUL_DATA_ROOT
work=$(mktemp -d "${TMPDIR:-/tmp}/ropehaul-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(ls "$work"/out/ropehaul_"$version"_*.deb)
echo "package: $(basename "$deb")"
fail() {
  echo "$*"
  exit 1
}

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/ropehaul /usr/share/ropehaul/levels/project.json /usr/share/ropehaul/levels/_Level0.json \
  /usr/share/ropehaul/assets/anims/PULL.json /usr/share/ropehaul/assets/sounds/pop.wav \
  /usr/share/applications/io.ropehaul.Ropehaul.desktop /usr/share/metainfo/io.ropehaul.Ropehaul.metainfo.xml \
  /usr/share/icons/hicolor/256x256/apps/io.ropehaul.Ropehaul.png /usr/share/doc/ropehaul/copyright; do
  grep -qxF "$f" "$work/files" || fail "missing from the package: $f"
done
if grep -E '^/usr/(include|lib)/|unit_tests|_bench|\.py$' "$work/files"; then fail "files a player doesn't need"; fi

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for dep in libsdl2-2.0-0 libbullet libepoxy0 libstb0 libstdc++6 fonts-dejavu-core; do
  grep -q "$dep" <<<"$depends" || fail "not a dependency: $dep"
done
if grep -Eq -- '-dev|gtest|gmock|benchmark' <<<"$depends"; then fail "development or test packages in Depends"; fi
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "version is not $version"
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "section is not games"

dpkg-deb -x "$deb" "$work/root"
[ "$("$work/root/usr/bin/ropehaul" --version)" = "ropehaul $version" ] || fail "--version"
"$work/root/usr/bin/ropehaul" --headless --frames 5 --data-dir "$work/data" >"$work/run.log" 2>&1 ||
  fail "the unpacked program did not run: $(cat "$work/run.log")"
grep -q "^outcome: none" "$work/run.log" || fail "no outcome line: $(cat "$work/run.log")"
echo "unpacked program runs from its own data"
