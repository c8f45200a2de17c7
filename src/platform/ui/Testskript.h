#pragma once
// For tests only: a Meldungsskript whose errors (a box without a scripted answer, an answer that
// fits no button, answers left over) fail the running GoogleTest test.
#include <gtest/gtest.h>

#include "platform/ui/Meldungen.h"

class Testskript : public Meldungsskript {
public:
    explicit Testskript(std::vector<int> antworten = {})
        : Meldungsskript(std::move(antworten), [](const QString& m) { ADD_FAILURE() << m.toStdString(); })
    {
    }
};
