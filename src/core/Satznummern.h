#pragma once
// Moving a row of a numbered list one place up or down: template numbers, line numbers of split
// lines, sort numbers of outline lines. The numbers stay where they are; the contents of all other
// fields move between the selected record and its neighbour.
#include <QByteArray>
#include <QString>

#include "base/Variant.h"

namespace dao {
class Recordset;
}

// What the exchange needs of the data grid that shows the recordset. The grid control provides
// it; its bookmarks are those of the recordset (valid for its clones too).
class Satzliste {
public:
    virtual ~Satzliste() = default;
    // Bookmark of the current row; empty on the new-record row or when there is none.
    virtual QByteArray AktuelleTextmarke() const = 0;
    // Value of the named column in the current row (Null or Empty when there is none).
    virtual Variant Spaltenwert(const QString& spalte) const = 0;
    // Moves the current row one row up (-1) or down (+1).
    virtual void ZeileVerschieben(int richtung) = 0;
    // Clears the set of selected rows.
    virtual void AuswahlAufheben() = 0;
    // Re-reads the rows from the recordset and redraws them.
    virtual void NeuLesen() = 0;
};

// Exchanges the contents of the selected record and its neighbour (the record before it when
// `aufwärts`, after it otherwise) in every field but `nummernfeld` (any letter case); a counter
// field keeps its own value. The grid's current row follows the moved content. With `vorlagen`
// the recordset shows Buchungsvorlagen: the references of the two templates in Dauerbuchungen and
// Splittvorlagen (field VorlagenNr) are exchanged as well, over the placeholder number -1.
//
// Nothing happens for a list of one record, on the new-record row (empty number) and at the top
// (upwards) or bottom (downwards). The exchange and the renumbering are one transaction of the
// workspace: when any part fails, all of it is undone, the message names the error and the
// grid re-reads the unchanged rows. Returns whether the records were exchanged.
bool DatensatzNrTauschen(dao::Recordset& recordset, Satzliste& liste, bool aufwärts, const QString& nummernfeld,
                         bool vorlagen);
