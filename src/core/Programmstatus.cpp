#include "core/Programmstatus.h"

Programmstatus& Programm()
{
    static Programmstatus p;
    return p;
}

Mandantstatus& OffenerMandant()
{
    static Mandantstatus m;
    return m;
}
