#pragma once
// A report job that records every call as one line of text and answers from a script. Tests put
// it in place of the engine (DruckjobSetzen) and compare the lines with the calls they expect.
//
// Lines: the call's name, then its arguments: "DefineFieldExt Konto=4711 [10000000]",
// "PrintSetOption 13=2", "XSetParameter PDF Export.File=Liste.pdf", "Print", "PrintFields".
#include <deque>
#include <map>

#include <QSet>
#include <QStringList>

#include "platform/report/Reportengine.h"

class Reportaufzeichnung : public Reportengine {
public:
    QStringList Aufrufe;

    // Script.
    int Hauptversion = ReportengineVersion;
    bool AlleNamenBenutzt = true;        // the used-tests answer 1 for every name …
    QSet<QString> BenutzteNamen;         // … or only for these
    int Startergebnis = 0;               // PrintWithBoxStart
    std::deque<int> PrintErgebnisse, FelderErgebnisse, EndeErgebnisse;   // next results; 0 when empty
    int Boxergebnis = 0;                 // PrintSetBoxText
    int Dateidialogergebnis = 0;
    QString Dateidialogpfad;             // the file the file dialog chooses
    int Optionsdialogergebnis = 0;
    std::map<int, int> Optionen{{6, 9999}};  // PrintGetOption answers; PrintSetOption writes here
    std::map<int, int> Joboptionen;          // GetOption answers (0 when unset); SetOption writes here
    QString Sortierung;                  // PrintGetSortOrder
    int AktuelleSeite = 1;
    int Designerergebnis = 0;

    // The recorded lines that begin with one of the prefixes, in order.
    QStringList Nur(const QStringList& präfixe) const;
    int Anzahl(const QString& zeile) const { return int(Aufrufe.count(zeile)); }

    int Version() const override { return Hauptversion; }
    QString GetOptionString(int option) override;
    int SetOptionString(int option, const QString& wert) override;
    int SetOption(int option, int wert) override;
    int GetOption(int option) override;
    int SelectFileDlgTitleEx(const QString& titel, int projektart, QString& pfad) override;
    int DefineSortOrderStart() override;
    int DefineSortOrder(const QString& kennung, const QString& text) override;
    int DefineFieldStart() override;
    int DefineVariableStart() override;
    int DefineVariableExt(const QString& name, const QString& wert, int32_t typ) override;
    int DefineVariableExtHandle(const QString& name, int32_t handle, int32_t typ) override;
    int DefineFieldExt(const QString& name, const QString& wert, int32_t typ) override;
    int DefineSumVariable(const QString& name, const QString& wert) override;
    int PrintIsFieldUsed(const QString& name) override;
    int PrintIsVariableUsed(const QString& name) override;
    int PrintWithBoxStart(int projektart, const QString& pfad, int optionen, int boxtyp, const QString& titel) override;
    int DefineLayout(const QString& titel, int projektart, const QString& pfad) override;
    int PrintOptionsDialogTitle(const QString& titel, const QString& text) override;
    int PrintSetOption(int option, int wert) override;
    int PrintGetOption(int option) override;
    int PrintSetOptionString(int option, const QString& wert) override;
    int XSetParameter(int erweiterung, const QString& format, const QString& schlüssel, const QString& wert) override;
    QString PrintGetSortOrder() override;
    int PrintGetCurrentPage() override;
    int PrintSetBoxText(const QString& text, int prozent) override;
    int Print() override;
    int PrintFields() override;
    int PrintFieldsEnd() override;
    int PrintResetObjectStates() override;
    int PrintResetProjectState() override;
    int PrintEnd(int seiten) override;
    int PreviewDisplay(const QString& pfad, const QString& temppfad) override;
    int PreviewDeleteFiles(const QString& pfad, const QString& temppfad) override;

private:
    static int Nächstes(std::deque<int>& d);
};
