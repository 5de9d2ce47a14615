#!/usr/bin/env bash
# usage: install_test.sh BUILD_FOLDER
# Installs the build into a scratch prefix and runs the installed programs from there. Wherever the build
# folder is, they must find the class library and the plug-ins beside their own files.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
cd "$prefix"

fail() {
    echo "install_test: $*" >&2
    exit 1
}

entry=usr/share/applications/quzari.desktop
grep -qx "Exec=\"$prefix/usr/bin/quzari\" %F" "$entry" || fail "$entry does not start the installed program"
for program in quzari qzlang quzari_synth quzari_eval; do
    [[ -x usr/bin/$program ]] || fail "usr/bin/$program is missing"
done

answer=$(usr/bin/qzlang -e '[String.resourceDir, (1..3).sum]')
[[ $answer == "[$prefix/usr/lib/quzari, 6]" ]] || fail "qzlang answered $answer"

usr/bin/qzlang -e 'CommandFile.capture(1) { { Sine.ar(440) * 0.1 }.play }.render("tone.wav")' >/dev/null
peak=$(sox tone.wav -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')
[[ $peak == 0.1* || $peak == 0.09* ]] || fail "the installed plug-ins played a peak of '$peak', not 0.1"
echo "installed into a prefix, and ran from it"
