#pragma once
// The program's report engine: reads a project (Reportprojekt), keeps the defined fields and
// variables, lays out pages as the print job calls Print, PrintFields and PrintFieldsEnd, and at
// PrintEnd hands the pages to the output target (printer, preview, PDF, XML, RTF, XLSX), zips and
// mails an export when asked to.
//
// Lists: Print starts a page (header lines, column captions) unless the current one is still
// unused; PrintFields places one row (with the group lines before it) and answers -998 when it
// does not fit above the footer, the caller then calls Print and PrintFields again, and a row's
// group lines taller than a page go on where the last page left them; PrintFieldsEnd places the
// open group's footer and the sum line and answers -998 when they do not fit, and on the next
// call puts them on a new page (a footer taller than a page on as many as it takes). A list with further
// columns (Reportfolgespalten) keeps each row's values of them; at the table's end (PrintFieldsEnd,
// else the next reset or PrintEnd) they follow on pages of their own, beside the repeated key
// columns. Cards: each Print is one page. Labels: each Print fills the next label of the page grid.
#include <map>
#include <memory>

#include <QHash>
#include <QSet>
#include <QStringList>

#include "platform/report/Reportdokument.h"
#include "platform/report/Reportengine.h"
#include "platform/report/Reportprojekt.h"

class Reportmaschine : public Reportengine {
public:
    Reportmaschine();
    ~Reportmaschine() override;

    int Version() const override { return ReportengineVersion; }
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
    QString LetzterFehlertext() const override { return LetzterFehler(); }

    // The pages of the last print (kept until the next start); for tests and the preview.
    const Reportdokument& Dokument() const;
    // Text of the last export failure.
    QString LetzterFehler() const;
    // Where the last export went (after zipping: the archive).
    QString LetzteExportdatei() const;

private:
    // The work of the calls of the same names; no exception leaves the engine: a failure ends the
    // print with Ergebnis::Reportfehler (see LetzterFehler for its reason).
    int Starten(int projektart, const QString& pfad, int optionen, int boxtyp, const QString& titel);
    int Entwerfen(const QString& titel, int projektart, const QString& pfad);
    int Seite();
    int Felder();
    int Tabellenende();
    int Beenden();

    struct Daten;
    std::unique_ptr<Daten> d_;
};
