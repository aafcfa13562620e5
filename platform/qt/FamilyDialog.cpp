/*
 * Collects a letter and three texts in a dialog and hands them unparsed to the caller's draw
 * function, which returns nothing when it has drawn and a reason when it has not. texts is the
 * shared state: it fills the boxes at first, is refilled from them before draw reads it, and
 * carries their last contents back.
 */
#include "FamilyDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace platform::qt {

bool AskFamily(QWidget* parent, const std::vector<char>& letters, TFamilyTexts& texts,
               const std::function<std::optional<std::string>(const TFamilyTexts&)>& draw) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromLatin1(kFamilyCaption));
  auto* form = new QFormLayout(&dialog);
  auto* letter = new QComboBox(&dialog);
  for (const char l : letters) letter->addItem(QString(QChar(l)));
  // A letter missing from the list leaves the first one chosen, as the box is not editable.
  letter->setCurrentText(QString(QChar(texts.letter)));
  auto* low = new QLineEdit(QString::fromStdString(texts.low), &dialog);
  auto* high = new QLineEdit(QString::fromStdString(texts.high), &dialog);
  auto* count = new QLineEdit(QString::fromStdString(texts.count), &dialog);
  form->addRow(QStringLiteral("&Letter:"), letter);
  form->addRow(QStringLiteral("L&ow:"), low);
  form->addRow(QStringLiteral("&High:"), high);
  form->addRow(QStringLiteral("&Members:"), count);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  // The new text leaves the button its role, so it still emits accepted().
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Draw"));
  form->addRow(buttons);
  const auto take = [&] {
    const QString chosen = letter->currentText();
    // With no letters to choose from, the old letter is kept.
    texts = {.letter = chosen.isEmpty() ? texts.letter : chosen.at(0).toLatin1(),
             .low = low->text().toStdString(),
             .high = high->text().toStdString(),
             .count = count->text().toStdString()};
  };
  bool drawn = false;
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    take();
    // Closed first, so the drawing shows with nothing over the plane.
    dialog.hide();
    if (const std::optional<std::string> why = draw(texts)) {
      QMessageBox::warning(parent, QString::fromLatin1(kFamilyCaption),
                           QString::fromStdString(*why));
      dialog.show();
      return;
    }
    drawn = true;
    dialog.accept();
  });
  // Leaving without a drawing still hands back what was typed.
  if (dialog.exec() != QDialog::Accepted) take();
  return drawn;
}

}  // namespace platform::qt
