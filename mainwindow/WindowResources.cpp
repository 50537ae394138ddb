/*
 * Registers the resource collection named assets; Q_INIT_RESOURCE must be used outside any
 * namespace.
 */
#include "WindowResources.h"

#include <QtGlobal>

void RegisterWindowResources()
{
    Q_INIT_RESOURCE(assets);
}
