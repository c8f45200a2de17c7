/*
 * Holds the program's single print job in one function-local slot, which Druckjob fills on first
 * use and DruckjobSetzen swaps.
 */
#include "platform/report/Reportengine.h"

#include "platform/report/Reportmaschine.h"

namespace {
std::unique_ptr<Reportengine>& Job()
{
    static std::unique_ptr<Reportengine> job;
    return job;
}
}  // namespace

Reportengine& Druckjob()
{
    // Empty again after DruckjobSetzen(nullptr), so the next call builds a fresh engine.
    if (!Job())
        Job() = std::make_unique<Reportmaschine>();
    return *Job();
}

std::unique_ptr<Reportengine> DruckjobSetzen(std::unique_ptr<Reportengine> job)
{
    // Moved out first, because the assignment below would destroy the old job.
    std::unique_ptr<Reportengine> vorher = std::move(Job());
    Job() = std::move(job);
    return vorher;
}

QString NullzeichenAbschneiden(const QString& text)
{
    // Gives -1 without a NUL; for "ab", NUL, "c" it gives 2, leaving "ab".
    const int i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}
