#!/usr/bin/env bash
# A whole web update, as a user does it, under a virtual X server:
#   the program (built with the tests' key) lies with the update program in <prefix>/bin,
#   its settings point "UpdateServer" at a local server offering the signed next release;
#   "Optionen / Update im Web suchen", "Jetzt neu prüfen", "Update herunterladen", OK on the
#   final message; the program ends, the update program puts the new program file in its place
#   (the old one kept under its backup name) and starts it.
# Checked: the program file in its folder is the offered one, the old one is kept, the download is
# used up, and the process that shows the main window afterwards runs the new file.
# Pictures: the final message and the new program's window, into <screenshots>.
# Every wait is bounded; every process started here ends with the run.
#
# gesamtupdate.sh <qzbuch_test> <qzupdater_test> <updatehilfe_test> <share/qzbuch> <screenshots>
set -u

PROGRAMM=$1
UPDATER=$2
HILFE=$3
SHARE=$4
FOTOS=$5

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Übersprungen: Xvfb ist nicht installiert (scripts/setup installiert es)."
    exit 77
fi
command -v xdotool >/dev/null 2>&1 || { echo "FEHLER: xdotool ist nicht installiert (scripts/setup installiert es)."; exit 1; }

T=$(mktemp -d "${TMPDIR:-/tmp}/gesamtupdate.XXXXXX")
XVFB=""
SERVER=""
ALT=""
NEU=""

aufraeumen() {
    local p
    for p in "$NEU" "$ALT" "$SERVER"; do
        [ -n "$p" ] && kill "$p" 2>/dev/null
    done
    # Without its display every X client of this run ends as well.
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
    for p in "$NEU" "$ALT" "$SERVER" "$XVFB"; do
        [ -n "$p" ] && warte 10 ende "$p"
        [ -n "$p" ] && kill -9 "$p" 2>/dev/null
    done
    rm -rf "$T"
}
trap aufraeumen EXIT
trap 'exit 1' INT TERM

fehler() {
    echo "FEHLER: $*"
    echo "--- Ausgabe des Programms:"; cat "$T/programm.log" 2>/dev/null
    echo "--- Ausgabe des Servers:"; cat "$T/server.log" 2>/dev/null
    if [ -n "$XVFB" ]; then
        echo "--- Fenster:"
        xdotool search --name '.' 2>/dev/null | while read -r w; do echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"; done
        foto "Gesamtupdate_Fehler"
    fi
    exit 1
}

# warte <seconds> <command…>: true as soon as the command succeeds, false after the time.
warte() {
    local ende=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS >= ende)) && return 1
        sleep 0.2
    done
}
ende() { ! kill -0 "$1" 2>/dev/null; }
datei_da() { [ -s "$1" ]; }
# The visible windows whose name matches, one id a line.
fenster() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
anzahl() { [ "$(fenster "$1" | wc -l)" -ge "$2" ]; }
# Gives the window the keyboard and waits until it has it (asked again now and then: on a busy
# machine the window manager's answer may come late).
fokus() {
    local w=$1
    hat_fokus() {
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] && return 0
        xdotool windowfocus "$w" 2>/dev/null
        sleep 0.3
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]
    }
    warte 30 hat_fokus
}
# The visible windows of a process (its menus among them), counted.
prozessfenster() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
foto() { QT_QPA_PLATFORM=xcb "$HILFE" foto "$FOTOS/$1.png" >/dev/null 2>&1; }

mkdir -p "$FOTOS" "$T/inst/bin" "$T/inst/share" "$T/config/qzbuch" "$T/data" "$T/home" "$T/run"
chmod 700 "$T/run"
cp "$PROGRAMM" "$T/inst/bin/qzbuch" && cp "$UPDATER" "$T/inst/bin/qzupdater" || fehler "Programme nicht kopiert"
ln -s "$SHARE" "$T/inst/share/qzbuch"
# The next release: the same program with bytes of its own at the end.
cp "$PROGRAMM" "$T/neu" && printf '\nQZ-Buch Testrelease\n' >>"$T/neu" || fehler "neue Programmdatei nicht geschrieben"
cmp -s "$T/neu" "$T/inst/bin/qzbuch" && fehler "die neue Programmdatei gleicht der alten"

export XDG_CONFIG_HOME="$T/config" XDG_DATA_HOME="$T/data" XDG_RUNTIME_DIR="$T/run" HOME="$T/home"
unset QZBUCH_SHARE

# The X server picks a free display and names it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$T/display" >"$T/xvfb.log" 2>&1 &
XVFB=$!
warte 30 datei_da "$T/display" || fehler "Xvfb startet nicht: $(cat "$T/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' <"$T/display")"
export QT_QPA_PLATFORM=xcb
echo "Anzeige $DISPLAY"

"$HILFE" anbieten "$T/neu" "$T/adresse" >"$T/server.log" 2>&1 &
SERVER=$!
warte 60 datei_da "$T/adresse" || fehler "der Update-Server startet nicht"
printf '[WebUpdate]\r\nUpdateServer=%s\r\n' "$(tr -d '[:space:]' <"$T/adresse")" >"$T/config/qzbuch/QZBUCH.INI"

"$T/inst/bin/qzbuch" >"$T/programm.log" 2>&1 &
ALT=$!
warte 90 anzahl '^QZ-Buch 36' 1 || fehler "das Hauptfenster erscheint nicht"
HAUPT=$(fenster '^QZ-Buch 36' | head -1)

# "Optionen" and its last entry, "Update im Web suchen": the keys for the entry go once the menu
# is open (a window more of the program is shown); tried again if the menu missed a key.
for versuch in 1 2 3 4 5; do
    fokus "$HAUPT" || continue
    vorher=$(prozessfenster "$ALT")
    xdotool key alt+o
    # Should the menu's window not be found among the program's, the keys go after that wait.
    warte 10 test "$(prozessfenster "$ALT")" -gt "$vorher"
    xdotool key Up Return
    warte 30 anzahl '^Web-Update$' 1 && break
    xdotool key Escape Escape
done
anzahl '^Web-Update$' 1 || fehler "das Fenster Web-Update öffnet sich nicht"
DIALOG=$(fenster '^Web-Update$' | head -1)
fokus "$DIALOG" || fehler "das Fenster Web-Update bekommt den Fokus nicht"

# "Jetzt neu prüfen"; once the check has found the release, "Update herunterladen" is enabled and
# leads, after download and unpacking, to the final message (a second window "Web-Update").
xdotool key alt+j
# The button is pressed again while it is still disabled (the check still running); a download
# under way has the time it needs before the next press.
abschluss() {
    anzahl '^Web-Update$' 2 && return 0
    fokus "$DIALOG" && xdotool key alt+u
    warte 15 anzahl '^Web-Update$' 2
}
warte 240 abschluss || fehler "die Abschlussmeldung des Updates erscheint nicht"
sleep 0.5
foto "Gesamtupdate_Abschlussmeldung" || fehler "kein Bild der Abschlussmeldung"
MELDUNG=$(fenster '^Web-Update$' | grep -vx "$DIALOG" | head -1)
fokus "$MELDUNG" || fehler "die Abschlussmeldung bekommt den Fokus nicht"
xdotool key Return

# The program ends; the update program waits for it.
warte 60 ende "$ALT" || fehler "das Programm endet nach der Abschlussmeldung nicht"
ALT=""
neues_programm() {
    local w p
    for w in $(fenster '^QZ-Buch 36'); do
        p=$(xdotool getwindowpid "$w" 2>/dev/null) || continue
        if [ "$(readlink "/proc/$p/exe")" = "$T/inst/bin/qzbuch" ]; then
            NEU=$p
            return 0
        fi
    done
    # Should the program have taken longer to end than the update program waits, it asks
    # whether to wait on: yes.
    local frage
    frage=$(fenster '^QZ-Updater$' | head -1)
    if [ -n "$frage" ] && fokus "$frage"; then
        echo "Hinweis: das Update-Programm fragte nach dem Programmende; beantwortet mit Ja."
        xdotool key alt+j
    fi
    return 1
}
warte 90 neues_programm || fehler "die neue Programmversion startet nicht"
sleep 1
foto "Gesamtupdate_NeueVersion" || fehler "kein Bild der neuen Programmversion"

cmp -s "$T/inst/bin/qzbuch" "$T/neu" || fehler "die Programmdatei im Programmordner ist nicht die angebotene"
cmp -s "/proc/$NEU/exe" "$T/neu" || fehler "der gestartete Prozess läuft nicht mit der neuen Programmdatei"
[ -x "$T/inst/bin/qzbuch" ] || fehler "die neue Programmdatei ist nicht ausführbar"
SICHERUNG=$(find "$T/inst/bin" -maxdepth 1 -name 'qzbuchV*R*' | head -1)
[ -n "$SICHERUNG" ] && cmp -s "$SICHERUNG" "$PROGRAMM" || fehler "die alte Programmdatei ist nicht unter ihrem Sicherungsnamen erhalten"
[ ! -e "$T/data/qzbuch/Update/qzbuch.e32" ] || fehler "die heruntergeladene Programmdatei liegt noch im Update-Ordner"
[ ! -e "$T/inst/bin/qzbuch.neu" ] || fehler "die Zwischenkopie liegt noch im Programmordner"

echo "Update ersetzt $T/inst/bin/qzbuch (alte Datei: $(basename "$SICHERUNG")), neue Version läuft als Prozess $NEU."
exit 0
