// Answers given beforehand are taken in order, each kind from its own queue; unattended, an
// unanswered dialog is a cancel and a message is kept instead of shown.

#include "dialogs/useranswers.h"

#include <QtTest>

class UserAnswersTest : public QObject {
    Q_OBJECT
private slots:
    void queuedAnswersThenCancel() {
        UserAnswers answers(UserAnswers::Unattended);
        answers.addFileNames({"/a/1", "/a/2"});
        answers.addFileName("/b");
        answers.addButton(QMessageBox::Save);
        answers.addText("new name");

        QCOMPARE(answers.openFileName(nullptr, {}, {}, {}), QString("/a/1"));  // first of many
        QCOMPARE(answers.openFileNames(nullptr, {}, {}, {}), QStringList{"/b"});
        QCOMPARE(answers.saveFileName(nullptr, {}, "offered"), QString());  // none left
        QMessageBox box;
        QCOMPARE(answers.ask(box), QMessageBox::Save);
        QCOMPARE(answers.ask(box), QMessageBox::Cancel);
        QCOMPARE(answers.askYesNo(nullptr, {}, "sure?"), QMessageBox::Cancel);
        QCOMPARE(answers.text(nullptr, {}, {}, "old"), std::optional<QString>("new name"));
        QCOMPARE(answers.text(nullptr, {}, {}, "old"), std::nullopt);

        answers.tell(nullptr, QMessageBox::Warning, "caption", "told");
        QCOMPARE(answers.told().size(), std::size_t(1));
        QCOMPARE(answers.told().front().icon, QMessageBox::Warning);
        QCOMPARE(answers.told().front().caption, QString("caption"));
        QCOMPARE(answers.toldTexts(), QStringList{"told"});
    }
};

QTEST_MAIN(UserAnswersTest)
#include "test_useranswers.moc"
