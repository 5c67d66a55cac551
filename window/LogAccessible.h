// The log's accessibility interface: the paint box as a list of the lines shown and as the
// whole log's text. The form installs the factory once (QAccessible::installFactory).
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

QAccessibleInterface* LogAccessibleFactory(const QString& ClassName, QObject* Object);
