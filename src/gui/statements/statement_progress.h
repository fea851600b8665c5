#pragma once

#include "gui/widgets/progress_window.h"

// "Analiza wyciągu": the analysis of a loaded statement, counting transfer lines.
class Tw_analiza : public ProgressWindow {
    Q_OBJECT
public:
    explicit Tw_analiza(QWidget* parent = nullptr);
};

// "Zapisywanie w bazie": the posting of a statement, counting its lines.
class Tw_zapis : public ProgressWindow {
    Q_OBJECT
public:
    explicit Tw_zapis(QWidget* parent = nullptr);
};
