#include "testutil.h"

class Smoke : public QObject {
    Q_OBJECT
  private slots:
    void opens() {
        testutil::Folder folder;
        VARNOK w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("VARNOK - Last.dat"));
    }
};

QTEST_MAIN(Smoke)
#include "tst_smoke.moc"
