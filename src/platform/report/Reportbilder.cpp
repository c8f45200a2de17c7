/*
 * Keeps the pictures of all lists in one table for the whole program, under running numbers; each
 * list notes its own numbers and removes just those when it ends.
 */
#include "platform/report/Reportbilder.h"

#include <QHash>

namespace {
struct Register {
    QHash<int32_t, QByteArray> Bilder;
    int32_t Nächster = 1;
};

Register& Bilder()
{
    static Register r;
    return r;
}
}  // namespace

Reportbilderliste::~Reportbilderliste()
{
    for (int32_t h : handles_)
        Bilder().Bilder.remove(h);
}

int32_t Reportbilderliste::Hinzufügen(const QByteArray& png)
{
    Register& r = Bilder();
    const int32_t h = r.Nächster++;
    if (r.Nächster <= 0)
        r.Nächster = 1;
    r.Bilder.insert(h, png);
    handles_.push_back(h);
    return h;
}

QByteArray Reportbild(int32_t handle)
{
    // value() adds no entry for an unknown handle.
    return Bilder().Bilder.value(handle);
}

int ReportbilderAnzahl()
{
    return int(Bilder().Bilder.size());
}
