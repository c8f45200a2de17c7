/*
 * Stores named values in a list, finds them by linear search, and turns the list into bytes and
 * back. The byte form is a marker, a format number and a count, followed by key and value pairs;
 * reading takes the same order and gives up at the first mismatch.
 */
#include "xpbutton/XPPropertyBag.h"

#include <QDataStream>
#include <QIODevice>

namespace {
constexpr quint32 Kennung = 0x515A5842;  // "QZXB"
constexpr quint16 Fassung = 1;
}

QVariant XPPropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    for (const auto& [k, v] : werte_)
        if (k == name)
            return v;
    return defaultValue;
}

void XPPropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    // Removing first means that a value equal to its default also clears an older entry, and that
    // a rewritten key moves to the end.
    remove(name);
    if (defaultValue.isValid() && value == defaultValue)
        return;
    werte_.append({name, value});
}

bool XPPropertyBag::contains(const QString& name) const
{
    for (const auto& kv : werte_)
        if (kv.first == name)
            return true;
    return false;
}

void XPPropertyBag::remove(const QString& name)
{
    werte_.removeIf([&](const QPair<QString, QVariant>& kv) { return kv.first == name; });
}

QStringList XPPropertyBag::keys() const
{
    QStringList out;
    for (const auto& kv : werte_)
        out << kv.first;
    return out;
}

QByteArray XPPropertyBag::toBytes() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Fixed so that writer and reader agree on the encoding whatever Qt version runs; fromBytes
    // must set the same one.
    s.setVersion(QDataStream::Qt_6_4);
    s << Kennung << Fassung << quint32(werte_.size());
    for (const auto& [k, v] : werte_)
        s << k << v;
    return bytes;
}

std::optional<XPPropertyBag> XPPropertyBag::fromBytes(const QByteArray& bytes)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 kennung = 0, anzahl = 0;
    quint16 fassung = 0;
    s >> kennung >> fassung >> anzahl;
    if (s.status() != QDataStream::Ok || kennung != Kennung || fassung != Fassung)
        return std::nullopt;
    XPPropertyBag bag;
    for (quint32 i = 0; i < anzahl; ++i) {
        QString k;
        QVariant v;
        s >> k >> v;
        // Checked per entry, so a count larger than the data ends the loop at the first failed
        // read.
        if (s.status() != QDataStream::Ok)
            return std::nullopt;
        bag.werte_.append({k, v});
    }
    if (!s.atEnd())
        return std::nullopt;
    return bag;
}
