#pragma once
// The stored property set of a button: named values kept in the order they were written, read
// back with a default for a missing key. A form keeps one bag per button and may save it as bytes.
#include <optional>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "xpbutton/XPExport.h"

class QZBUTTONXP_EXPORT XPPropertyBag {
public:
    // The stored value, or defaultValue when the key is missing.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;
    // Stores the value under the key (replacing an earlier one). When a default is given and the
    // value equals it, the key is left out of the storage instead.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});

    bool contains(const QString& name) const;
    void remove(const QString& name);
    // Keys in writing order.
    QStringList keys() const;
    bool isEmpty() const { return werte_.isEmpty(); }
    void clear() { werte_.clear(); }

    // The bag as bytes and back. Bytes that are not a stored bag give no bag.
    QByteArray toBytes() const;
    static std::optional<XPPropertyBag> fromBytes(const QByteArray& bytes);

private:
    QList<QPair<QString, QVariant>> werte_;
};
