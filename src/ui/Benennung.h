#pragma once
// Every control carries its design name as its objectName, so that the layout, the key rules and
// the tests find it; an element of a control array is named "Name(i)".
#include <QString>

template <class T>
T* Benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

inline QString Indexname(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i);
}
