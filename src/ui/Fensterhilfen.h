#pragma once
// Shared window routines: popup positions, the hint of a tool band, proportional column widths,
// the next window, the sizing border; the set-up of number, date and text fields and their range
// messages, the navigator's tool tip, the colours; the form helpers (font, locking, field help,
// account sheet, chart types, range check, field lengths). None of them reports an error: a step
// that fails is passed over.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <QString>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

class QComboBox;
class QFont;
class QLineEdit;
class QToolBar;
class QWidget;
class TDBDate;
class TDBFeld;
class TDBGrid;
class TDBNumber;
class TDBText;
class SSDBData;

// ----- windows and grid columns ---------------------------------------------------------------

// x and y get the screen position in twips just below the control (or, with `mitte`, the
// control's top-left corner plus 40 % of the window's size). The control's position is taken in
// the client area of `bezug` when given, otherwise of `fenster`.
void PopupPositionErmitteln(QWidget* fenster, QWidget* steuerelement, int32_t& x, int32_t& y, bool mitte,
                            QWidget* bezug = nullptr);
// The first tool of the band gets the text as its caption.
void StatusHinweisSetzen(QToolBar* band, const QString& text);
// speichern: the list gets the visible columns' widths in percent of the grid's width from
// position 1 on; otherwise the visible columns get their widths from the list (by position, or
// with `nachIndex` by the column's index).
void SpaltenbreitenAnpassen(TDBGrid& grid, std::vector<float>& liste, bool speichern, bool nachIndex);
// erfassen: the list gets every column's width in percent of the grid width stored after the
// first ";" of column 0's DefaultValue (nothing when none is stored); otherwise every column gets
// its width from the list for the current grid width and the list keeps only position 0.
void SpaltenbreitenWiederherstellen(TDBGrid& grid, std::vector<float>& liste, bool erfassen);
// The grid keeps the given columns at their shares (0..1) of its width: applied now and at every
// resize (a maximised window, a moved splitter), so that no width stays as it was when the window
// was built. A grid that extends its right-most column still extends it to the edge. Calling it
// again replaces the shares.
void SpaltenanteileHalten(TDBGrid& grid, std::vector<std::pair<int, double>> anteile);
// The work window after `fenster` in its main window's list gets the focus (the first after the last).
void NaechstesFensterAktivieren(QWidget* fenster);
// Gives a control a sizing border (a grip at its lower right corner) or takes it away.
void FensterRahmenSetzen(QWidget* steuerelement, bool an);
bool FensterRahmenGesetzt(const QWidget* steuerelement);

// ----- input controls -------------------------------------------------------------------------

void ZahlenfeldEinstellen(TDBNumber& feld, int16_t formatIndex, bool pfeile, const QString& eigenesFormat,
                          bool eigenesFormatAuchEingabe);
void DatumsfeldEinstellen(TDBDate& feld, bool bereich, bool pfeile);
void TextfeldEinstellen(const dao::RecordsetPtr& rs, TDBText& feld);
void TextfeldTastenEinstellen(TDBText& feld);
// The range message of a number or date field (or any field: then without minimum and maximum).
QString EingabeBereichText(const TDBFeld& feld);
void EingabeBereichMelden(TDBFeld& feld);
// For a date field whose window has no report of its own: a refused input (a text that is no date,
// or a date outside the field's range) is named in a box, once for each text typed, and the focus
// goes back to the field.
void DatumsfehlerMelden(TDBDate& feld);
void DatensteuerungTooltip(SSDBData& navigator, double x, double y, int32_t anzahl);
void GridSpaltenTextLeeren(QString& filterText, TDBGrid& grid);
// A colour value 0x00BBGGRR, or a system colour (high bit, index in the low byte), as 0x00BBGGRR.
int32_t FarbeUmsetzen(int32_t farbe);

// ----- form helpers ---------------------------------------------------------------------------

void FormularSchriftSetzen(QWidget* formular);
// What a modal window does once its data are handed over: it and every control in it get the
// caller's font (a default-constructed font changes nothing), and its position is restored under
// its form name, at `prozent` of the main window's height and width, centred on it.
void FormularEinrichten(QWidget* formular, const QFont& schrift, int16_t prozent);
void EingabefelderSperren(QWidget* formular, bool sperren);
void EingabefeldHilfe(QWidget* steuerelement, const Variant& hilfetext = Variant());
void KontoblattAufrufen(const QString& konto, int16_t jahr, int16_t unbenutzt, int16_t vonMonat, int16_t bisMonat);
// Opens the account sheet: installed by the main window once that window exists.
using KontoblattÖffner = std::function<void(const QString& konto, int16_t jahr, int16_t vonMonat, int16_t bisMonat)>;
KontoblattÖffner KontoblattÖffnerSetzen(KontoblattÖffner öffner);
void DiagrammtypText(QComboBox& box);
void EingabeBereichPrüfen(QWidget& steuerelement);
void FeldlängenSetzen(const dao::RecordsetPtr& rs, const std::vector<QLineEdit*>& felder);
