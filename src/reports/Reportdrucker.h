#pragma once
// The printers a report project prints on, read from its printer file (".LSP", ".CRP", ".LBP"
// beside the project): " [A, B]", or " [Standarddrucker]" when the file names none.
#include <QString>

QString ReportDruckerErmitteln(const QString& reportdatei);
