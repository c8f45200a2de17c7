#pragma once
// The names of the entries of a ZIP archive, sorted; a test failure when it cannot be listed.
#include <vector>

#include <QStringList>
#include <gtest/gtest.h>

#include "platform/zip/ZipBearbeiten.h"

namespace testutil {

inline QStringList ZipNamen(const QString& archiv)
{
    std::vector<Zip::Eintrag> e;
    EXPECT_TRUE(Zip::Auflisten(archiv, e).ok()) << archiv.toStdString();
    QStringList n;
    for (const auto& x : e)
        n << x.Name;
    n.sort();
    return n;
}

}  // namespace testutil
