#include "editor/services.h"

EditorServices& Services()
{
    static EditorServices services;
    return services;
}

void ResetServices() { Services() = EditorServices(); }
