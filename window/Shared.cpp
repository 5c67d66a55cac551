#include "window/Shared.h"

#include <algorithm>
#include <exception>

#include <QAccessible>
#include <QList>
#include <QSplitter>
#include <QWidget>

#include "console/ConsoleText.h"

QString DecodeConsoleText(std::string_view Bytes) {
  const size_t Utf8 = ConsoleUtf8Length(Bytes);
  if (Utf8 != NotUtf8) return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Utf8));
  QString Text(static_cast<qsizetype>(Bytes.size()), Qt::Uninitialized);
  for (size_t I = 0; I < Bytes.size(); ++I)
    Text[static_cast<qsizetype>(I)] = QChar(Cp1252Char(static_cast<unsigned char>(Bytes[I])));
  return Text;
}

std::string EncodeConsoleText(const QString& Text) {
  return Text.toUtf8().toStdString();
}

int TextOffset(std::string_view Bytes, size_t Offset) {
  Offset = std::min(Offset, Bytes.size());
  if (ConsoleUtf8Length(Bytes) == NotUtf8) return static_cast<int>(Offset);
  return static_cast<int>(QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Offset)).size());
}

bool TAccessibleEvents::Listened() const {
  return Update || QAccessible::isActive();
}

void TAccessibleEvents::Send(QAccessibleEvent& Event) const {
  if (Update)
    Update(Event);
  else
    QAccessible::updateAccessibility(&Event);
}

void Guarded(const std::function<void()>& Handler, const std::function<void(const QString&)>& Show) {
  try {
    Handler();
  } catch (const std::exception& E) {
    if (Show) Show(QString::fromUtf8(E.what()));
  }
}

void ShowSidePanel(QSplitter* Splitter, QWidget* Console, QWidget* Panel, int Width) {
  QList<int> Before = Splitter->sizes();
  Panel->show();
  QList<int> Sizes = Splitter->sizes();
  int Total = 0;
  for (const int Size : Sizes) Total += Size;
  const int ConsoleAt = Splitter->indexOf(Console);
  int Rest = Total;
  for (int I = 0; I < Sizes.size(); ++I) {
    if (I == ConsoleAt) continue;
    if (Splitter->widget(I) == Panel)
      Sizes[I] = Width;
    else if (Splitter->widget(I)->isHidden())
      Sizes[I] = 0;
    else
      Sizes[I] = Before.value(I);
    Rest -= Sizes[I];
  }
  // Not laid out yet, or too narrow to give the panel its width: the splitter decides.
  if (Total <= 0 || Rest < Console->minimumWidth()) return;
  Sizes[ConsoleAt] = Rest;
  Splitter->setSizes(Sizes);
}
