#pragma once
// What the ELSTER windows keep between runs: the proxy (section "ElsterProxy" of QZBUCH.INI, its
// password in the keyring), the data-protection notice confirmed once per installation, the
// certificate of the client (its path a client setting, its PIN in the keyring), and the search
// for certificate files.
#include <functional>
#include <vector>

#include <QString>

class QDateTime;

struct ElsterProxy {
    QString Server, Port, User, Pwd;
};
// The four values; a password still found in the settings file is moved into the keyring (or,
// without one, kept for this run) and blanked there.
ElsterProxy ElsterProxyLesen();
// Server, port and user into the settings file, the password into the keyring (without one: for
// this run only). Returns false when the password could not be kept beyond this run.
bool ElsterProxySchreiben(const ElsterProxy& p);

// True when the notice is confirmed, now or earlier ("ElsterDatenschutzhinweis" = "-1").
bool ElsterDatenschutzhinweis();

// The certificate of the open client: "ElsterUStZMBeschDLL" and the PIN exactly as typed. A PIN
// still found in the client setting "ElsterUStZMBeschPIN" is moved and the setting blanked.
QString ElsterZertifikatPfad();
QString ElsterPinLesen();
// Stores path and PIN (the PIN never in a setting). False when the PIN is kept for this run only.
bool ElsterZertifikatSpeichern(const QString& pfad, const QString& pin);
// Whether secrets outlive the run (a keyring is there).
bool ElsterGeheimnisseDauerhaft();
// The PIN for one transmission: with a keyring the stored one; without one it is asked before every
// transmission in a box that hides what is typed, and kept nowhere. False when the user cancelled.
bool ElsterPinFuerUebertragung(QString& pin);
// Overwrites a PIN that is no longer needed and empties it.
void ElsterPinVergessen(QString& pin);
// Forgets the secrets kept for this run only (at the close of an ELSTER window).
void ElsterSitzungLeeren();

// One certificate file found: its name, folder (ending in "/") and modification time as
// DateizeitText gives it.
struct Zertifikatfund {
    QString Datei, Ordner, Geaendert;
};
// A file's time as the certificate search shows it: the stored time in UTC, "dd.mm.yyyy", five
// blanks, "hh:mm:ss" ("05.03.2013     14:07:09").
QString DateizeitText(const QDateTime& zeit);
// Whether the beginning of `name` matches `muster` (case ignored; "?" one character, "*" any run,
// "#" one digit, "[…]" one of the characters listed). An empty pattern matches every name.
bool DateinameBeginntMit(const QString& name, const QString& muster);
// The files below `ordner` whose name ends in `endung` (".pfx", case ignored) and begins with
// `muster`, sorted by name, then folder. Folder links are not followed; folders that cannot be
// read are skipped. `weiter` is asked between folders; false stops the search.
std::vector<Zertifikatfund> ZertifikateSuchen(const QString& ordner, const QString& endung, const QString& muster,
                                              const std::function<bool()>& weiter = {});

// The client's address fields as the ELSTER windows take them for their defaults (row of the open
// client in Mandant; empty texts when there is none).
struct Mandantangaben {
    QString Adresse2, Adresse3, Adresse5, SteuerNr, UStIdNr;
};
Mandantangaben ElsterMandantangaben();
