// Recordsets: the public recordset and its fields over the inner recordset (DaoRecordsetIntern.h),
// whose phases live in DaoRecordsetOeffnen.cpp, DaoRecordsetLesen.cpp, DaoRecordsetSchreiben.cpp and
// DaoRecordsetSuchen.cpp.
#include "platform/dao/DaoRecordsetIntern.h"

namespace dao {

using namespace detail;

// ----- public recordset -----------------------------------------------------------------------

void detail::Verbindung::recordsetsSchliessen()
{
    // The loop runs over a copy, so a schliessen() that takes its recordset out of the
    // connection's list cannot invalidate the iteration. The entries are plain pointers: clearing
    // the list destroys no recordset.
    const auto liste = recordsets;
    for (auto* rs : liste) rs->schliessen();
    recordsets.clear();
}

Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : d_(std::move(impl)) {}
Recordset::~Recordset() = default;

// Forward-only is a mode beside the requested kind, so it is asked first; q.typ alone would report
// the kind stored with the source.
RecordsetTyp Recordset::Type() const { return d_->stromModus ? RecordsetTyp::ForwardOnly : d_->q.typ; }
bool Recordset::Updatable() const { return d_->aktualisierbar; }
QString Recordset::Name() const { return d_->q.name; }
bool Recordset::Bof() const { return d_->bof(); }
bool Recordset::Eof() const { return d_->eof(); }
void Recordset::MoveFirst() { d_->bewegeErste(); }
void Recordset::MoveLast() { d_->bewegeLetzte(); }
void Recordset::MoveNext() { d_->bewegeNaechste(); }
void Recordset::MovePrevious() { d_->bewegeVorige(); }
void Recordset::Move(long rows) { d_->bewege(rows); }

// Only the table kind has its keys checked before counting; the other kinds take the count as
// anzahl() gives it.
long Recordset::RecordCount() const
{
    d_->pruefeOffen();
    if (d_->q.typ == RecordsetTyp::Table) {
        d_->keysPruefenOeffentlich();
    }
    return d_->anzahl();
}

long Recordset::AbsolutePosition() const { return d_->position(); }
void Recordset::SetAbsolutePosition(long position) { d_->setzePosition(position); }
// In keyset mode the 8 bytes hold a row id, otherwise a position, so a bookmark means nothing
// without the recordset kind it came from.
QByteArray Recordset::Bookmark() const { return d_->textmarke(); }
void Recordset::SetBookmark(const QByteArray& bookmark) { d_->setzeTextmarke(bookmark); }

// The extra 0 picks the clone constructor rather than the ordinary copy constructor. The
// forward-only check comes before it, as such a recordset holds no rows a clone could share.
RecordsetPtr Recordset::Clone() const
{
    d_->pruefeOffen();
    if (d_->stromModus) d_->stromNurVorwaerts();
    return RecordsetPtr(new Recordset(std::make_unique<RecordsetImpl>(*d_, 0)));
}

// The second argument selects the search: 0 first, 1 last, 2 next, 3 previous.
void Recordset::FindFirst(const QString& criteria) { d_->suche(criteria, 0); }
void Recordset::FindLast(const QString& criteria) { d_->suche(criteria, 1); }
void Recordset::FindNext(const QString& criteria) { d_->suche(criteria, 2); }
void Recordset::FindPrevious(const QString& criteria) { d_->suche(criteria, 3); }
bool Recordset::NoMatch() const { return d_->noMatch; }

QString Recordset::Index() const { return d_->hatIndex ? d_->index.name : QString(); }
void Recordset::SetIndex(const QString& name) { d_->setzeIndex(name); }
void Recordset::Seek(const QString& op, const std::vector<Variant>& keys) { d_->seek(op, keys); }

void Recordset::Edit() { d_->bearbeiten(); }
void Recordset::AddNew() { d_->neu(); }
void Recordset::Update() { d_->aktualisieren(); }
void Recordset::CancelUpdate() { d_->abbrechen(); }
void Recordset::Delete() { d_->loeschen(); }
int Recordset::EditMode() const { return d_->editMode; }

QByteArray Recordset::LastModified() const
{
    if (d_->zuletzt.isEmpty()) wirf(Fehlernummer::KeinAktuellerDatensatz);
    return d_->zuletzt;
}

int Recordset::FieldCount() const
{
    d_->pruefeOffen();
    return d_->spaltenZahl;
}

// The reference points into the recordset's own field list, so it must not outlive the recordset.
// Indexes run from 0: with 3 columns, 3 is already refused.
Field& Recordset::Fields(int index)
{
    d_->pruefeOffen();
    if (index < 0 || index >= d_->spaltenZahl) wirf(Fehlernummer::ElementNichtGefunden, QString::number(index));
    return d_->felder[size_t(index)];
}

Field& Recordset::Fields(const QString& name)
{
    if (Field* f = FindField(name)) return *f;
    wirf(Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld '%1'").arg(name));
}

// A missing name gives a null pointer here, while Fields(name) turns the same result into an
// error.
Field* Recordset::FindField(const QString& name)
{
    d_->pruefeOffen();
    const int i = d_->spalteVon(name);
    return i < 0 ? nullptr : &d_->felder[size_t(i)];
}

Variant Recordset::Value(const QString& name) const
{
    d_->pruefeOffen();
    const int i = d_->spalteVon(name);
    if (i < 0) wirf(Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld '%1'").arg(name));
    return d_->wert(i);
}

void Recordset::SetValue(const QString& name, const Variant& value)
{
    d_->pruefeOffen();
    const int i = d_->spalteVon(name);
    if (i < 0) wirf(Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld '%1'").arg(name));
    d_->setzeWert(i, value);
}

Variant Recordset::Value(int index) const { return d_->wert(index); }
std::vector<Variant> Recordset::Spaltenwerte(int index) { return d_->spaltenwerte(index); }

// The result is ordered by column, then row: ergebnis[column][row]. Reading starts at the current
// record and moves on with it. Asking for 10 rows when 4 remain, with 3 columns, gives 3 lists of
// 4 values and leaves the recordset at its end; zero or a negative count gives empty lists and
// moves nothing.
std::vector<std::vector<Variant>> Recordset::GetRows(long rows)
{
    d_->pruefeOffen();
    std::vector<std::vector<Variant>> ergebnis(size_t(d_->spaltenZahl));
    for (long n = 0; n < rows && !d_->eof(); ++n) {
        for (int i = 0; i < d_->spaltenZahl; ++i) ergebnis[size_t(i)].push_back(d_->wert(i));
        d_->bewegeNaechste();
    }
    return ergebnis;
}

void Recordset::Requery() { d_->neuAbfragen(); }
void Recordset::Close() { d_->schliessen(); }
// Both must hold: the recordset can be closed by itself, or its connection can be closed beneath
// it.
bool Recordset::IsOpen() const { return d_->offen && d_->v->offen(); }

Variant Field::Value() const
{
    // A field can exist without a recordset behind it; it then has a name but no row to read, so
    // the access raises an error instead of following a null pointer.
    if (!rs_) wirf(Fehlernummer::UngueltigeOperation, QStringLiteral("Feld ohne Recordset: ") + name_);
    return rs_->wert(spalte_);
}

void Field::SetValue(const Variant& value)
{
    if (!rs_) wirf(Fehlernummer::UngueltigeOperation, QStringLiteral("Feld ohne Recordset: ") + name_);
    rs_->setzeWert(spalte_, value);
}

}  // namespace dao
