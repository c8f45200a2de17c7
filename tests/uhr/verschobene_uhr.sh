#!/usr/bin/env bash
# Runs the tests whose data carry dates (year archive, tax-audit export, year change, month locks,
# entry dates, receipt circles, journal backup) once more with the system clock of every process
# moved to another day (libfaketime), so that a test which holds the day it was written, or mixes
# the system's day with the program's clock, fails here and not on some later day.
#
#   verschobene_uhr.sh <build folder> "<yyyy-mm-dd hh:mm:ss>" <test pattern>
#
# The clock starts at the given moment in each process and runs on from there; timers and the
# timeouts of the test runner keep the real monotonic time. Skipped (77) without libfaketime.
set -uo pipefail
build=$1
zeit=$2
muster=$3

bibliothek=""
for d in /usr/lib/*/faketime /usr/lib/faketime /usr/lib64/faketime; do
  if [ -f "$d/libfaketimeMT.so.1" ]; then
    bibliothek="$d/libfaketimeMT.so.1"
    break
  fi
done
if [ -z "$bibliothek" ]; then
  echo "libfaketime ist nicht installiert (Paket faketime): übersprungen"
  exit 77
fi

export LD_PRELOAD="$bibliothek"
export FAKETIME="@$zeit"
export FAKETIME_DONT_FAKE_MONOTONIC=1
# Only the processes of the test run are moved: ctest itself and the tests it starts.
tag=$(date +%Y-%m-%d)
if [ "$tag" != "${zeit%% *}" ]; then
  echo "Die Uhr ließ sich nicht verschieben (date zeigt $tag statt ${zeit%% *})" >&2
  exit 1
fi
echo "Systemuhr verschoben auf $zeit"
exec ctest --test-dir "$build" -R "$muster" -E '^VerschobeneUhr' --output-on-failure --parallel 2 --no-tests=error
