#pragma once
// Feldteiler: splits one line of text into fields at every character of a separator set.
//
// Two switches shape the CSV reading: with `Anführungszeichen` a field that begins with a double
// quote runs to its closing quote, keeps the separators inside, loses the quotes (a doubled quote
// inside stands for one quote, text after the closing quote up to the next separator is kept);
// with `LeereFelder` two adjacent separators give an empty field, and a separator at the start or
// end gives one. Without it a run of separators counts as one and separators at both ends are
// passed over. Every reading makes its own splitter, so the separator set of one use never leaks
// into another.
#include <QString>
#include <QStringList>

class Feldteiler {
public:
    Feldteiler() = default;
    explicit Feldteiler(const QString& trennzeichen, bool anführungszeichen = true, bool leereFelder = true)
        : trennzeichen_(trennzeichen), anführungszeichen_(anführungszeichen), leereFelder_(leereFelder) {}

    void TrennzeichenSetzen(const QString& zeichen) { trennzeichen_ = zeichen; }
    const QString& Trennzeichen() const { return trennzeichen_; }
    void AnführungszeichenSetzen(bool an) { anführungszeichen_ = an; }
    void LeereFelderSetzen(bool an) { leereFelder_ = an; }

    // Splits the text; the fields are numbered from 1 (Feld(1) is the first).
    void Teilen(const QString& text);
    // The fields of a text at once.
    QStringList Felder(const QString& text) const;

    int Anzahl() const { return int(felder_.size()); }
    // Field i (from 1); the empty text outside 1..Anzahl().
    QString Feld(int i) const { return i >= 1 && i <= felder_.size() ? felder_[i - 1] : QString(); }
    const QStringList& AlleFelder() const { return felder_; }

private:
    bool istTrenner(QChar c) const { return trennzeichen_.contains(c); }
    QString trennzeichen_;
    bool anführungszeichen_ = true;
    bool leereFelder_ = true;
    QStringList felder_;
};
