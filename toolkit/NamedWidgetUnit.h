#pragma once

#include <QString>

// Gives a new widget the object name that tests and the layout checks find it
// by, and hands it back for the assignment.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
