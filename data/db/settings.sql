-- The settings database delivered with the program: table Setup with its one record of the
-- contribution percentages (percent) and the monthly UIF limit (rand). The program reads and
-- updates this record; it never adds records. These values match deliveredPackageSetup in
-- src/calc/setupvalues.h, which the program falls back on when this file cannot be read.
BEGIN;

CREATE TABLE Setup (
    PensionCont REAL,
    EmployerPenCont REAL,
    EmployeeUIF REAL,
    EmployerUIF REAL,
    SkillLevy REAL,
    ProvCont REAL,
    EmployerProvCont REAL,
    UIFLimit REAL
);
INSERT INTO Setup (PensionCont, EmployerPenCont, EmployeeUIF, EmployerUIF, SkillLevy, ProvCont, EmployerProvCont, UIFLimit)
VALUES (0, 0, 1, 1, 1, 0, 0, 11662);

COMMIT;
