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

#include "platform/ui/Popup.h"

// For tests only: a Popupskript whose errors fail the running GoogleTest test.
class TestPopupskript : public Popupskript {
public:
    explicit TestPopupskript(std::vector<int> antworten = {})
        : Popupskript(std::move(antworten), [](const QString& m) { ADD_FAILURE() << m.toStdString(); })
    {
    }
};
