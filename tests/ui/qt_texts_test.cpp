// Qt's own words in kuku's windows are Japanese, as on a machine with no locale at all (the test
// runs with LC_ALL=C): the card's file dialog, opened with よみこむ as an adult would, shows its
// sidebar, its columns, its buttons' tips and its menu in Japanese, and closes with キャンセル.

#include "tests/ui/card_test_support.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace kuku;
using namespace kuku::test_support;

class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        ui::SpeakJapanese(*static_cast<QApplication*>(QCoreApplication::instance()));
        QVERIFY(settings_.Ready());
    }

    void theFileDialogSpeaksJapanese() {
        PrivateData data;
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        Click(FindControl<QWidget>(*card, "card-import"));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = card->findChild<QFileDialog*>(QStringLiteral("card-file-dialog"))) &&
                    dialog->isVisible());

        auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        QCOMPARE(sidebar->model()->index(0, 0).data().toString(), QStringLiteral("コンピュータ"));

        Click(dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton")));
        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QTRY_VERIFY(files->isVisible());
        QStringList columns;
        for (int column = 0; column < files->header()->count(); ++column)
            columns << files->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(columns, (QStringList{QStringLiteral("名前"), QStringLiteral("サイズ"),
                                       QStringLiteral("タイプ"), QStringLiteral("更新日")}));
        QStringList tips;
        for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                                 "listModeButton", "detailModeButton"})
            tips << dialog->findChild<QToolButton*>(QString::fromLatin1(name))->toolTip();
        QCOMPARE(tips, (QStringList{QStringLiteral("戻る"), QStringLiteral("進む"),
                                    QStringLiteral("親ディレクトリ"),
                                    QStringLiteral("新しいフォルダの作成"),
                                    QStringLiteral("一覧表示"), QStringLiteral("詳細表示")}));

        // The menu a right click opens on the list of files, the click given to the dialog's
        // window as the mouse gives it. The menu runs its own event loop until it closes, so it
        // is read and closed from a timer that waits for it to show.
        QStringList items;
        QTimer reader;
        connect(&reader, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            reader.stop();
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    items << action->text();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        reader.start(10);
        QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, {},
                          files->viewport()->mapTo(dialog, QPoint(30, 30)));
        QTRY_VERIFY(!items.isEmpty());
        QCOMPARE(items, (QStringList{QStringLiteral("名前の変更(&R)"), QStringLiteral("削除(&D)"),
                                     QStringLiteral("隠しファイルの表示(&H)"),
                                     QStringLiteral("新しいフォルダ(&N)")}));

        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPointer<QFileDialog> closing = dialog;
        Click(buttons->button(QDialogButtonBox::Cancel));
        QTRY_VERIFY(closing.isNull() || !closing->isVisible());
    }

private:
    PrivateSettings settings_;
};

QTEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
