/*
 * Instantiates the string store once, as its header declares it extern.
 */
#include "ui/table/cell_store.h"

template class TTable2<std::string>;
