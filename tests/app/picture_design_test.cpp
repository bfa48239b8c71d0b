// "تبدیل عکس به نقشه": the command over a true-colour picture, and its dialog working on a
// thread while the user changes the choices.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/dialogs/picture_design_dialog.h"
#include "core/photo/colour_reduction.h"
#include "core/photo/weaving_figures.h"
#include "core/settings/carpet_settings.h"
#include "scripted_dialogs.h"

using namespace nilgo;

namespace {

// A photograph-like picture: smooth shading across the hues.
std::unique_ptr<DesignImage> Photo(int w, int h) {
  auto p = std::make_unique<DesignImage>();
  p->Create(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p->SetPixelColor(x, y, MakeColor(uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x * y) % 256)));
  return p;
}

void WhenModalOpens(std::function<void(QDialog*)> action) {
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    action(dialog);
  });
}

QPushButton* OkButton(QDialog* dialog) {
  return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

}  // namespace

class PictureDesignTest : public QObject {
  Q_OBJECT

 private slots:
  void commandMakesTheDesignAsOneUndoStep() {
    nilgo::testing::ScriptedDialogs dialogs;
    CDemoDoc doc;
    doc.SetBackground(Photo(60, 40));
    const std::vector<uint8_t> photo = doc.Background()->RawPixels();
    CDemoView view(&doc);
    CDemoView* active = &view;
    QWidget window;
    CarpetSettings settings;
    DesignActions actions(&window, [&] { return active; }, &settings, dialogs);
    QAction* command = actions.PictureToDesignAction();
    QCOMPARE(command->text(), QString::fromUtf8("تبدیل عکس به نقشه"));
    QVERIFY(command->isEnabled());

    // Cancelled: nothing changes.
    command->trigger();
    QCOMPARE(dialogs.asked.last(), QString("picture to design"));
    QCOMPARE(doc.Background()->GetBpp(), 24);

    dialogs.script.push_back(nilgo::testing::ScriptedDialogs::PictureDesignAnswer(
        [](const DesignImage& picture) -> std::optional<DesignImage> {
          ReductionOptions options;
          options.colours = 5;
          ReductionResult r = ReduceColours(picture, options);
          if (!r.design) return std::nullopt;
          return std::move(*r.design);
        }));
    command->trigger();
    QVERIFY(dialogs.script.empty());
    QVERIFY(doc.Background()->IsIndexed());
    QCOMPARE(int(doc.ColorCardList().size()), 5);
    QVERIFY(!command->isEnabled());
    QVERIFY(actions.UndoAction()->isEnabled());
    actions.UndoAction()->trigger();
    QCOMPARE(doc.Background()->GetBpp(), 24);
    QVERIFY(doc.Background()->RawPixels() == photo);
    QVERIFY(command->isEnabled());
  }

  // On an 8-bit design the weaver's figures come as a message; the command waits for a design.
  void weavingFiguresOfADesign() {
    nilgo::testing::ScriptedDialogs dialogs;
    CDemoDoc doc;
    doc.SetBackground(Photo(60, 40));
    CDemoView view(&doc);
    CDemoView* active = &view;
    QWidget window;
    CarpetSettings settings;
    DesignActions actions(&window, [&] { return active; }, &settings, dialogs);
    QVERIFY(!actions.WeavingFiguresAction()->isEnabled());
    ReductionOptions options;
    options.colours = 6;
    options.diffuse = true;  // lone knots to count
    ReductionResult r = ReduceColours(*doc.Background(), options);
    QVERIFY(r.design);
    doc.SetBackground(std::move(r.design));
    actions.UpdateAvailability();
    QVERIFY(actions.WeavingFiguresAction()->isEnabled());
    const WeavingFigures f = ComputeWeavingFigures(*doc.Background());
    QVERIFY(f.loneKnots > 0);
    actions.WeavingFiguresAction()->trigger();
    const QString shown = dialogs.asked.last();
    QVERIFY(shown.startsWith(QStringLiteral("60 × 40 گره")));
    QVERIFY(shown.contains(QStringLiteral("تعویض رنگ: %1 ").arg(f.colourChanges)));
    QVERIFY(shown.contains(QStringLiteral("گره تنها: %1").arg(f.loneKnots)));
    QVERIFY(shown.contains(QStringLiteral("حداکثر %1").arg(f.mostColoursInRow)));
  }

  // The dialog shows the design beside the photo once the thread has made it; a change of the
  // choices makes it again, and "تاييد" gives the design of the choices shown.
  void dialogPreviewsOnAThreadAndGivesTheDesignShown() {
    const std::unique_ptr<DesignImage> picture = Photo(200, 150);
    QStringList helped;
    WhenModalOpens([](QDialog* dialog) {
      QPushButton* ok = OkButton(dialog);
      auto* preview = dialog->findChild<QLabel*>("preview");
      auto* figures = dialog->findChild<QLabel*>("figures");
      auto* colours = dialog->findChild<QSpinBox*>("colours");
      auto* width = dialog->findChild<QSpinBox*>("width");
      auto* height = dialog->findChild<QSpinBox*>("height");
      auto* minRun = dialog->findChild<QSpinBox*>("minRun");
      QVERIFY(ok && preview && figures && colours && width && height && minRun);
      QCOMPARE(ok->text(), QString::fromUtf8("تاييد"));
      QCOMPARE(colours->value(), kPictureToDesignDefaultColours);
      QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 20000);
      QVERIFY(!preview->pixmap().isNull());
      QVERIFY(figures->text().contains(QString::fromUtf8("گره تنها")));
      colours->setValue(6);
      width->setValue(50);
      height->setValue(30);
      minRun->setValue(3);
      QVERIFY(!ok->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 20000);
      QVERIFY(figures->text().contains(QString::fromUtf8("پاکسازی")));
      emit dialog->findChild<QDialogButtonBox*>()->helpRequested();
      ok->click();
    });
    const std::optional<DesignImage> design =
        RunPictureDesignDialog(nullptr, *picture, [&](const QString& topic) { helped << topic; });
    QVERIFY(design);
    QCOMPARE(design->GetWidth(), 50);
    QCOMPARE(design->GetHeight(), 30);
    QCOMPARE(design->EnabledColorCount(), 6);
    QCOMPARE(helped, QStringList{QString("picturetodesign.htm")});
  }

  void cancellingTheDialogGivesNothing() {
    const std::unique_ptr<DesignImage> picture = Photo(120, 90);
    WhenModalOpens([](QDialog* dialog) { dialog->reject(); });
    QVERIFY(!RunPictureDesignDialog(nullptr, *picture, {}));
  }
};

QTEST_MAIN(PictureDesignTest)
#include "picture_design_test.moc"
