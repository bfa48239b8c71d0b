// "تبدیل عکس به نقشه": the command over a true-colour picture, and its dialog working on a
// thread while the user changes the choices, with a card to keep; "پاکسازی برای دار…" on an
// open design; the weaver's figures pane beside the canvas.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/canvas/demo_view.h"
#include "app/canvas/design_actions.h"
#include "app/dialogs/cleanup_dialog.h"
#include "app/dialogs/picture_design_dialog.h"
#include "app/photo/weaving_figures_pane.h"
#include "core/io/design_files.h"
#include "core/photo/loom_cleanup.h"
#include "core/photo/picture_to_design.h"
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

// An 8-bit design of the photo with diffusion, so it has lone knots and short runs to clean.
std::unique_ptr<DesignImage> NoisyDesign(int w, int h, int colours) {
  ReductionOptions options;
  options.colours = colours;
  options.diffuse = true;
  ReductionResult r = ReduceColours(*Photo(w, h), options);
  return std::move(r.design);
}

// A card of three named colours of different yarn kinds, none of them in the photo's shading.
std::vector<FixedColour> ThreeNamedColours() {
  return {{MakeColor(250, 250, 250), u"شیری", 0},
          {MakeColor(120, 20, 40), u"لاکی", 2},
          {MakeColor(20, 30, 110), u"سرمه‌ای", 1}};
}

// The palette starts with the card's colours, as they are, with their names and yarn kinds.
void ExpectCardFirst(const DesignImage& design, const std::vector<FixedColour>& card) {
  for (size_t i = 0; i < card.size(); ++i) {
    QCOMPARE(design.GetPaletteColorValue(int(i)) & 0xFFFFFFu, card[i].color);
    QVERIFY(design.ColorName(int(i)) == card[i].name);
    QCOMPARE(design.ColorMaterial(int(i)), card[i].material);
  }
}

}  // namespace

class PictureDesignTest : public QObject {
  Q_OBJECT

 private slots:
  void commandMakesANewDesignBesideThePhoto() {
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

    // The dialog is offered the cards the window gives and the rates set.
    actions.SetCardSources([] { return std::vector<CardChoice>{{QStringLiteral("کارت"), ThreeNamedColours()}}; });
    WeavingRates rates;
    rates.knotsPerDay = 7000;
    actions.SetWeavingRates(rates);
    QSignalSpy figures(&actions, &DesignActions::FiguresBeforeAfter);
    dialogs.script.push_back(nilgo::testing::ScriptedDialogs::PictureDesignAnswer(
        [](const DesignImage& picture, const PictureDesignSetup& setup) -> std::optional<PictureDesign> {
          if (setup.cards.size() != 1 || setup.cards[0].title != QStringLiteral("کارت") ||
              setup.rates.knotsPerDay != 7000 || !setup.chooseCardFile)
            return std::nullopt;
          ReductionOptions options;
          options.colours = 5;
          ReductionResult r = ReduceColours(picture, options);
          if (!r.design) return std::nullopt;
          const WeavingFigures before = ComputeWeavingFigures(*r.design);
          return PictureDesign{std::move(*r.design), before, before};
        }));
    std::unique_ptr<CDemoDoc> made;
    actions.SetDesignSink([&](std::unique_ptr<CDemoDoc> doc) { made = std::move(doc); });
    command->trigger();
    QVERIFY(dialogs.script.empty());
    QCOMPARE(figures.count(), 1);
    // A new design of its own; the photo stays as it was, and the command stays offered.
    QVERIFY(made);
    QVERIFY(made->Background()->IsIndexed());
    QCOMPARE(int(made->ColorCardList().size()), 5);
    QVERIFY(made->IsModified());
    QVERIFY(made->path.empty());
    QCOMPARE(doc.Background()->GetBpp(), 24);
    QVERIFY(doc.Background()->RawPixels() == photo);
    QVERIFY(!doc.IsModified());
    QVERIFY(!actions.UndoAction()->isEnabled());
    QVERIFY(command->isEnabled());
  }

  // "پاکسازی برای دار…": offered for an 8-bit design; cancel changes nothing; K = 3 takes every
  // lone knot away as one undo step and reports the figures before.
  void cleanUpCommandIsOneUndoStep() {
    nilgo::testing::ScriptedDialogs dialogs;
    CDemoDoc doc;
    doc.SetBackground(Photo(60, 40));
    CDemoView view(&doc);
    CDemoView* active = &view;
    QWidget window;
    CarpetSettings settings;
    DesignActions actions(&window, [&] { return active; }, &settings, dialogs);
    QAction* command = actions.CleanUpAction();
    QCOMPARE(command->text(), QString::fromUtf8("پاکسازی برای دار…"));
    QVERIFY(!command->isEnabled());
    doc.SetBackground(NoisyDesign(60, 40, 6));
    actions.UpdateAvailability();
    QVERIFY(command->isEnabled());
    const std::vector<uint8_t> design = doc.Background()->RawPixels();
    const WeavingFigures was = ComputeWeavingFigures(*doc.Background());
    QVERIFY(was.loneKnots > 0);
    QSignalSpy figures(&actions, &DesignActions::FiguresBeforeAfter);

    command->trigger();  // nothing scripted: cancelled
    QCOMPARE(dialogs.asked.last(), QString("clean-up"));
    QVERIFY(doc.Background()->RawPixels() == design);
    QVERIFY(!doc.CanUndo());
    QCOMPARE(figures.count(), 0);

    dialogs.script.push_back(nilgo::testing::ScriptedDialogs::CleanUpAnswer{3});
    command->trigger();
    QVERIFY(dialogs.script.empty());
    const WeavingFigures now = ComputeWeavingFigures(*doc.Background());
    QCOMPARE(now.loneKnots, int64_t(0));
    QVERIFY(now.colourChanges < was.colourChanges);
    QCOMPARE(figures.count(), 1);
    const auto before = figures.takeFirst().at(0).value<std::optional<WeavingFigures>>();
    QVERIFY(before);
    QCOMPARE(before->loneKnots, was.loneKnots);
    QCOMPARE(before->colourChanges, was.colourChanges);
    QVERIFY(actions.UndoAction()->isEnabled());
    actions.UndoAction()->trigger();
    QVERIFY(doc.Background()->RawPixels() == design);
    QVERIFY(!doc.CanUndo());
  }

  // The clean-up question shows the figures before and after side by side and what K changes;
  // "تاييد" gives the K shown.
  void cleanUpDialogShowsBeforeAndAfter() {
    const std::unique_ptr<DesignImage> design = NoisyDesign(80, 50, 8);
    const WeavingFigures before = ComputeWeavingFigures(*design);
    DesignImage copy;
    copy.Copy(*design);
    const CleanupCounts counts = CleanUpRaster(copy, 2);
    const WeavingFigures after = ComputeWeavingFigures(copy);
    QStringList helped;
    WhenModalOpens([&](QDialog* dialog) {
      auto* minRun = dialog->findChild<QSpinBox*>("minRun");
      auto* figures = dialog->findChild<QLabel*>("figures");
      auto* changes = dialog->findChild<QLabel*>("changes");
      QVERIFY(minRun && figures && changes);
      QCOMPARE(minRun->value(), kCleanUpDefaultMinRun);
      minRun->setValue(2);
      const QString expected =
          QString::fromUtf8("%1 گره تنها و %2 گره از ردیفهای کوتاه تغییر می‌کند").arg(counts.loneKnots).arg(counts.runKnots);
      QTRY_COMPARE_WITH_TIMEOUT(changes->text(), expected, 20000);
      QVERIFY(figures->text().contains(QString::fromUtf8("پیش")));
      QVERIFY(figures->text().contains(QString::fromUtf8("پس")));
      QVERIFY(figures->text().contains(QString::number(before.colourChanges)));
      QVERIFY(figures->text().contains(QString::number(after.colourChanges)));
      QCOMPARE(OkButton(dialog)->text(), QString::fromUtf8("تاييد"));
      emit dialog->findChild<QDialogButtonBox*>()->helpRequested();
      OkButton(dialog)->click();
    });
    QCOMPARE(RunCleanUpDialog(nullptr, *design, {}, [&](const QString& topic) { helped << topic; }),
             std::optional<int>(2));
    QCOMPARE(helped, QStringList{QString("picturetodesign.htm")});
    WhenModalOpens([](QDialog* dialog) { dialog->reject(); });
    QCOMPARE(RunCleanUpDialog(nullptr, *design, {}, {}), std::optional<int>());
  }

  // The pane shows the design's figures and its rows, follows the design after a quiet moment,
  // shows before and after side by side until the design changes again, and works the time
  // out again at other rates.
  void figuresPaneFollowsTheDesign() {
    CDemoDoc doc;
    doc.SetBackground(NoisyDesign(60, 40, 6));
    WeavingFiguresPane pane(doc, WeavingRates{});
    pane.show();
    const WeavingFigures f = ComputeWeavingFigures(*doc.Background());
    QCOMPARE(pane.Figures().colourChanges, f.colourChanges);
    auto* totals = pane.findChild<QLabel*>("totals");
    auto* rows = pane.findChild<QTableView*>("rows");
    QVERIFY(totals && rows);
    QCOMPARE(pane.layoutDirection(), Qt::RightToLeft);
    QVERIFY(totals->text().contains(QString::number(f.colourChanges)));
    QVERIFY(totals->text().contains(QString::fromUtf8("گره تنها")));
    QCOMPARE(rows->model()->rowCount(), 40);
    QCOMPARE(rows->model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("گره تنها"));
    // Its help: the button and F1 ask for the page that states the rates' defaults.
    QSignalSpy help(&pane, &WeavingFiguresPane::HelpRequested);
    pane.findChild<QPushButton*>("help")->click();
    QTest::keyClick(rows, Qt::Key_F1);
    QCOMPARE(help.count(), 2);
    for (const QList<QVariant>& asked : help) QCOMPARE(asked.at(0).toString(), QString("picturetodesign.htm"));
    for (int y : {0, 17, 39}) {
      QCOMPARE(rows->model()->index(y, 0).data().toInt(), y + 1);
      QCOMPARE(rows->model()->index(y, 1).data().toInt(), f.rows[size_t(y)].runs);
      QCOMPARE(rows->model()->index(y, 2).data().toInt(), f.rows[size_t(y)].loneKnots);
      QCOMPARE(rows->model()->index(y, 3).data().toInt(), f.rows[size_t(y)].colours);
    }

    // The clean-up: before and after side by side.
    CleanUpForLoom(doc, 3);
    pane.ShowBefore(f);
    QVERIFY(pane.Before());
    QCOMPARE(pane.Figures().loneKnots, int64_t(0));
    QVERIFY(totals->text().contains(QString::fromUtf8("پیش")));
    QVERIFY(totals->text().contains(QString::number(f.colourChanges)));
    QVERIFY(totals->text().contains(QString::number(pane.Figures().colourChanges)));
    // A redraw that changes no knot keeps the comparison.
    doc.UpdateAllViews(kHintSizeOrZoom);
    pane.RefreshNow();
    QVERIFY(pane.Before());

    // Other rates: the time changes, the counts stay, and the pane tells the window.
    QSignalSpy rates(&pane, &WeavingFiguresPane::RatesChanged);
    const double days = pane.Figures().Days();
    pane.findChild<QDoubleSpinBox*>("knotsPerDay")->setValue(5000);
    QCOMPARE(rates.count(), 1);
    QCOMPARE(pane.Rates().knotsPerDay, 5000.0);
    QVERIFY(pane.Figures().Days() > days);
    QCOMPARE(pane.Before()->tyingDays, double(f.knots) / 5000);

    // An edit of the design: the figures follow after a quiet moment and the comparison ends.
    // A knot inside a run of its colour takes another colour: two runs more.
    DesignImage& image = *doc.Background();
    int x = 1;
    while (image.GetPixelIndex(x - 1, 20) != image.GetPixelIndex(x, 20) ||
           image.GetPixelIndex(x + 1, 20) != image.GetPixelIndex(x, 20))
      ++x;
    image.SetPixelIndex(x, 20, uint8_t((image.GetPixelIndex(x, 20) + 1) % 6));
    doc.UpdateAllViews();
    const WeavingFigures edited = ComputeWeavingFigures(image, pane.Rates());
    QCOMPARE(edited.runs, pane.Figures().runs + 2);
    QTRY_COMPARE_WITH_TIMEOUT(pane.Figures().runs, edited.runs, 5000);
    QVERIFY(!pane.Before());
    QVERIFY(!totals->text().contains(QString::fromUtf8("پیش")));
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
      QVERIFY(figures->text().contains(QString::fromUtf8("پیش")));
      emit dialog->findChild<QDialogButtonBox*>()->helpRequested();
      ok->click();
    });
    PictureDesignSetup setup;
    setup.help = [&](const QString& topic) { helped << topic; };
    const std::optional<PictureDesign> made = RunPictureDesignDialog(nullptr, *picture, setup);
    QVERIFY(made);
    const DesignImage* design = &made->design;
    QCOMPARE(design->GetWidth(), 50);
    QCOMPARE(design->GetHeight(), 30);
    QCOMPARE(design->EnabledColorCount(), 6);
    // With the clean-up, its figures before and after, as the dialog showed them.
    QVERIFY(made->before);
    QCOMPARE(made->after.loneKnots, int64_t(0));
    QCOMPARE(made->after.colourChanges, ComputeWeavingFigures(*design).colourChanges);
    QVERIFY(made->before->colourChanges >= made->after.colourChanges);
    QCOMPARE(helped, QStringList{QString("picturetodesign.htm")});
  }

  // A card of an open design: its colours fixed and the rest chosen up to N; the design keeps
  // them unchanged with their names and yarn kinds. From a design file, the card alone.
  void dialogKeepsTheColoursOfACard() {
    const std::unique_ptr<DesignImage> picture = Photo(90, 60);
    const std::vector<FixedColour> card = ThreeNamedColours();
    PictureDesignSetup setup;
    setup.cards = {{QStringLiteral("فرش الف"), card}};
    WhenModalOpens([](QDialog* dialog) {
      auto* which = dialog->findChild<QComboBox*>("card");
      auto* fixed = dialog->findChild<QRadioButton*>("fixedCard");
      auto* colours = dialog->findChild<QSpinBox*>("colours");
      QVERIFY(which && fixed && colours);
      QCOMPARE(which->count(), 1);
      QCOMPARE(which->currentText(), QStringLiteral("فرش الف"));
      QVERIFY(dialog->findChild<QRadioButton*>("noCard")->isChecked());
      QTRY_VERIFY_WITH_TIMEOUT(OkButton(dialog)->isEnabled(), 20000);
      fixed->setChecked(true);
      colours->setValue(8);
      QVERIFY(!OkButton(dialog)->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(OkButton(dialog)->isEnabled(), 20000);
      OkButton(dialog)->click();
    });
    std::optional<PictureDesign> made = RunPictureDesignDialog(nullptr, *picture, setup);
    QVERIFY(made);
    QCOMPARE(made->design.GetNumColors(), 8);
    ExpectCardFirst(made->design, card);
    QVERIFY(made->design.ColorName(3) == u"4");

    // The card of a design file, alone: the design has only its colours.
    QTemporaryDir folder;
    CDemoDoc cardDoc;
    auto cardImage = std::make_unique<DesignImage>();
    cardImage->Create(3, 1, 8);
    for (int i = 0; i < 3; ++i) {
      cardImage->SetPaletteColorValue(i, card[size_t(i)].color);
      cardImage->SetColorName(i, card[size_t(i)].name);
      cardImage->SetColorMaterial(i, card[size_t(i)].material);
      cardImage->SetPixelIndex(i, 0, uint8_t(i));
    }
    cardDoc.SetBackground(std::move(cardImage));
    cardDoc.RebuildColorCard();
    const QString path = folder.filePath(QStringLiteral("card.bmp"));
    SilentPrompt silent;
    QVERIFY(SaveDesignFile(cardDoc, path.toStdString(), CarpetSettings(), silent));
    QStringList chosen;
    setup.cards.clear();
    setup.chooseCardFile = [&]() -> std::optional<QString> {
      chosen << path;
      return path;
    };
    WhenModalOpens([](QDialog* dialog) {
      auto* which = dialog->findChild<QComboBox*>("card");
      QVERIFY(!dialog->findChild<QRadioButton*>("cardAlone")->isEnabled());
      dialog->findChild<QPushButton*>("cardFile")->click();
      QCOMPARE(which->count(), 1);
      QCOMPARE(which->currentText(), QStringLiteral("card.bmp"));
      dialog->findChild<QRadioButton*>("cardAlone")->setChecked(true);
      QVERIFY(!dialog->findChild<QSpinBox*>("colours")->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(OkButton(dialog)->isEnabled(), 20000);
      OkButton(dialog)->click();
    });
    made = RunPictureDesignDialog(nullptr, *picture, setup);
    QCOMPARE(chosen.size(), 1);
    QVERIFY(made);
    QCOMPARE(made->design.GetNumColors(), 3);
    ExpectCardFirst(made->design, card);
    QVERIFY(!made->before);
  }

  // The size in centimetres: the knot boxes follow through the density (and the other way
  // round), and the design has the size and the density shown.
  void dialogSizeInCentimetresFollowsTheDensity() {
    const std::unique_ptr<DesignImage> picture = Photo(120, 90);
    WhenModalOpens([](QDialog* dialog) {
      auto* width = dialog->findChild<QSpinBox*>("width");
      auto* height = dialog->findChild<QSpinBox*>("height");
      auto* widthCm = dialog->findChild<QDoubleSpinBox*>("widthCm");
      auto* heightCm = dialog->findChild<QDoubleSpinBox*>("heightCm");
      auto* density = dialog->findChild<QDoubleSpinBox*>("density");
      auto* unit = dialog->findChild<QComboBox*>("unit");
      auto* inCm = dialog->findChild<QRadioButton*>("inCm");
      QVERIFY(width && height && widthCm && heightCm && density && unit && inCm);
      unit->setCurrentIndex(2);  // knots in a centimetre
      density->setValue(10);
      width->setValue(40);
      QCOMPARE(widthCm->value(), 4.0);
      QVERIFY(!widthCm->isEnabled());
      inCm->setChecked(true);
      QVERIFY(!width->isEnabled() && widthCm->isEnabled());
      widthCm->setValue(5);
      heightCm->setValue(3.2);
      QCOMPARE(width->value(), 50);
      QCOMPARE(height->value(), 32);
      QPushButton* ok = OkButton(dialog);
      QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 20000);
      ok->click();
    });
    const std::optional<PictureDesign> made = RunPictureDesignDialog(nullptr, *picture, PictureDesignSetup{});
    QVERIFY(made);
    QCOMPARE(made->design.GetWidth(), 50);
    QCOMPARE(made->design.GetHeight(), 32);
    QCOMPARE(made->design.GetXDPM(), 1000);
    QCOMPARE(made->design.GetYDPM(), 1000);
  }

  void cancellingTheDialogGivesNothing() {
    const std::unique_ptr<DesignImage> picture = Photo(120, 90);
    WhenModalOpens([](QDialog* dialog) { dialog->reject(); });
    QVERIFY(!RunPictureDesignDialog(nullptr, *picture, PictureDesignSetup{}));
  }
};

QTEST_MAIN(PictureDesignTest)
#include "picture_design_test.moc"
