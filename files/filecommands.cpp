// The File menu and the last-state file.
#include <fstream>

#include "app/varnok.h"
#include "files/openform.h"
#include "files/resolve.h"
#include "files/saveform.h"

using namespace varnok;

varnok::OpenForm::OpenForm(VARNOK *) {}
varnok::SaveForm::SaveForm(VARNOK *) {}

void VARNOK::LoadLastState() {
    // Opening the last-state file creates it empty when it is missing.
    const auto path = ResolveName("last.dat");
    std::ofstream(path, std::ios::app | std::ios::binary);
}

void VARNOK::MnuNew_Click() {}
void VARNOK::mnuOpen_Click() {}
void VARNOK::nmuSave_Click() {}
void VARNOK::mnuSaveas_Click() {}
void VARNOK::mnuExit_Click() {}
