#pragma once
// For tests only: popup menus answered from a script.
#include <gtest/gtest.h>

#include "platform/ui/fenster/Popup.h"

// For tests only: a Popupskript whose errors fail the running GoogleTest test.
class TestPopupskript : public Popupskript {
public:
    explicit TestPopupskript(std::vector<int> antworten = {})
        : Popupskript(std::move(antworten), [](const QString& m) { ADD_FAILURE() << m.toStdString(); })
    {
    }
};
