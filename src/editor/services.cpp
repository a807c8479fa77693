/*
 * Holds both slot tables as function-local statics, built at first use and emptied by assigning
 * fresh ones.
 */
#include "editor/services.h"

EditorServices& Services()
{
    static EditorServices services;
    return services;
}

EditorWindowServices& WindowServices()
{
    static EditorWindowServices services;
    return services;
}

void ResetServices()
{
    Services() = EditorServices();
    WindowServices() = EditorWindowServices();
}
