/*
 * Narrows two indexes over blanks; a text of blanks only comes back empty.
 */
#include "base/Randblanks.h"

QString OhneRandblanks(const QString& text)
{
    qsizetype a = 0, e = text.size();
    while (a < e && text.at(a) == u' ')
        ++a;
    while (e > a && text.at(e - 1) == u' ')
        --e;
    return text.mid(a, e - a);
}
