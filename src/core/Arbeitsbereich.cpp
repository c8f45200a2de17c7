/*
 * Creates the program's one database workspace on first use, then reuses it.
 */
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

dao::Workspace& ArbeitsbereichHolen()
{
    auto& a = Programm().Arbeitsbereich;
    if (!a)
        a = std::make_shared<dao::Workspace>();
    return *a;
}
