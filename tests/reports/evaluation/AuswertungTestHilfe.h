#pragma once
// Surroundings of the evaluation tests: the evaluation client filled with its books, a list window
// state per list type and readers of the result.
#include <gtest/gtest.h>

#include "Auswertungsmandant.h"
#include "base/Format.h"
#include "platform/ui/Testskript.h"
#include "reports/evaluation/Auswertung.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class AuswertungUmgebung : public Auswertungsmandant {
protected:
    // The client with its books; with `geschäftsjahrMonat` its fiscal year starts in that month.
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen(geschäftsjahrMonat));
    }

    // The state of a new list window of the type, as its set-up leaves it.
    Listenzustand Zustand(int16_t art, int16_t jahr = 2024)
    {
        Listenzustand z;
        z.Listenart = art;
        z.Jahr = jahr;
        const struct {
            int16_t art;
            const char* name;
        } namen[] = {{411, "GuV"}, {701, "Einzelkennziffer"}, {702, "Jahresumsatz"}, {703, "Kostenstellen"},
                     {704, "Kostenstelle-Kreuztabelle"}, {804, "HAB"},
                     {710, "UStVA"}, {711, "UStVA-Jahreswerte"}, {802, "Dauerbuchungen"}, {803, "Abschreibungen"},
                     {805, "Anlagenspiegel"}};
        for (const auto& n : namen)
            if (n.art == art)
                z.Listenname = u(n.name);
        return z;
    }

    // Computes without any message.
    void Berechnen(Listenzustand& z, const ListeOptionen& o, Listenergebnis& e)
    {
        Testskript s;
        AuswertungBerechnen(z, o, e);
    }

public:
    // A cell as text: amounts in the dot form ("-1200.0000" → "-1200"), empty cells "".
    static QString Text(const ArrayObjekt& a, int r, int c)
    {
        const Variant v = a.Value(r, c);
        if (v.type() == Variant::Type::Currency)
            return v.toCurrency().toPlainString();
        return v.toString();
    }

    // A row of the array as "cell|cell|…".
    static QString Zeile(const ArrayObjekt& a, int r)
    {
        QStringList t;
        for (int c = a.LowerBound(2); c <= a.UpperBound(2); ++c)
            t << Text(a, r, c);
        return t.join(u'|');
    }

    static QStringList Zeilen(const ArrayObjekt& a)
    {
        QStringList z;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            z << Zeile(a, r);
        return z;
    }

    static QStringList Überschriften(const Listenergebnis& e)
    {
        QStringList t;
        for (const Listenspalte& s : e.Spalten)
            t << s.Caption;
        return t;
    }

    static QStringList Fußzeile(const Listenergebnis& e)
    {
        QStringList t;
        for (const Listenspalte& s : e.Spalten)
            t << s.FooterText;
        return t;
    }

protected:
    int16_t geschäftsjahrMonat = 1;
};
