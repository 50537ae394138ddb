#pragma once

#include <QString>

// A Python that imports PIL (python3 on the path, else /usr/bin/python3), or
// empty.
QString PythonWithPil();
