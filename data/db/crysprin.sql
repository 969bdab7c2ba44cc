-- The print database delivered with the program: one table per calculator, each holding the
-- one record that every print overwrites. The program never adds records or creates tables.
-- Labels, titles and dates are TEXT, amounts REAL, ages INTEGER (16-bit).
BEGIN;

CREATE TABLE IRP5Ann (
    TypeAM TEXT, Employee TEXT,
    Age TEXT, AgeNum INTEGER,
    Sal TEXT, SalNum REAL,
    DirFees TEXT, DirFeesNum REAL,
    Bonus TEXT, BonusNum REAL,
    TravAll TEXT, RecBefNum REAL,
    MedExp TEXT, MedExpNum REAL,
    PenCont TEXT, PenContNum REAL,
    RACont TEXT, RAContNum REAL,
    SDate TEXT, SDateNum TEXT,
    EDate TEXT, EDateNum TEXT,
    SITE TEXT, SITENum REAL,
    PAYE TEXT, PAYENum REAL,
    Total TEXT, TotalNum REAL,
    EOE TEXT
);
INSERT INTO IRP5Ann VALUES ('Annual Check', ' For : ', 'Age : ', 0, 'Remuneration/salary', 0, 'Commissions', 0,
    'Bonus', 0, 'Travel allowance received', 0, 'Medical expenses', 0, 'Allowable pension contributions', 0,
    'Allowable R/A contributions', 0, 'Start date', '01/03/2007', 'End date', '29/02/2008', 'SITE', 0, 'PAYE', 0,
    'Total', 0, '(E.& O.E.)');

CREATE TABLE IRP5Mon (
    TypeAM TEXT, Employee TEXT,
    Age TEXT, AgeNum INTEGER,
    Sal TEXT, SalNum REAL,
    DirFees TEXT, DirFeesNum REAL,
    TravAll TEXT, TravOne REAL, TravTwo REAL,
    Bonus TEXT, BonusNum REAL,
    MedExp TEXT, MedExpNum REAL,
    PenCont TEXT, PenContNum REAL,
    RACont TEXT, RAContNum REAL,
    SDate TEXT, SDateNum TEXT,
    EDate TEXT, EDateNum TEXT,
    Total TEXT, TotalNum REAL,
    UIFEMPE TEXT, UIFEMPENum REAL,
    UIFEMPR TEXT, UIFEMPRNum REAL,
    SDL TEXT, SDLNum REAL,
    EOE TEXT
);
INSERT INTO IRP5Mon VALUES ('Monthly Check', ' For : ', 'Age : ', 0, 'Remuneration/salary', 0, 'Commissions', 0,
    'Travel allowance ', 0, 0, 'Bonus', 0, 'Medical expenses', 0, 'Allowable pension contributions', 0,
    'Allowable R/A contributions', 0, 'Start date', '01/03/2007', 'End date', '31/03/2007', 'Total', 0,
    'U.I.F. contribution employee', 0, 'U.I.F. contribution employer', 0, 'S.D.L.', 0, '(E.& O.E.)');

CREATE TABLE IRP5Week (
    TypeAM TEXT, Employee TEXT,
    Age TEXT, AgeNum INTEGER,
    Sal TEXT, SalNum REAL,
    DirFees TEXT, DirFeesNum REAL,
    TravAll TEXT, RecBefNum REAL,
    Bonus TEXT, BonusNum REAL,
    MedExp TEXT, MedExpNum REAL,
    PenCont TEXT, PenContNum REAL,
    RACont TEXT, RAContNum REAL,
    SDate TEXT, SDateNum TEXT,
    EDate TEXT, EDateNum TEXT,
    Total TEXT, TotalNum REAL,
    UIFEMPE TEXT, UIFEMPENum REAL,
    UIFEMPR TEXT, UIFEMPRNum REAL,
    SDL TEXT, SDLNum REAL,
    EOE TEXT
);
INSERT INTO IRP5Week VALUES ('Weekly Check', ' For : ', 'Age : ', 0, 'Remuneration/salary', 0, 'Commissions', 0,
    'Travel allowance ', 0, 'Bonus', 0, 'Medical expenses', 0, 'Allowable pension contributions', 0,
    'Allowable R/A contributions', 0, 'Normal work week', ' 7', 'This work week', ' 7', 'Total', 0,
    'U.I.F. contribution employee', 0, 'U.I.F. contribution employer', 0, 'S.D.L.', 0, '(E.& O.E.)');

CREATE TABLE IRP5Day (
    TypeAM TEXT, Employee TEXT,
    Age TEXT, AgeNum INTEGER,
    Sal TEXT, SalNum REAL,
    DirFees TEXT, DirFeesNum REAL,
    TravAll TEXT, RecBefNum REAL,
    Bonus TEXT, BonusNum REAL,
    MedExp TEXT, MedExpNum REAL,
    PenCont TEXT, PenContNum REAL,
    RACont TEXT, RAContNum REAL,
    Total TEXT, TotalNum REAL,
    UIFEMPE TEXT, UIFEMPENum REAL,
    UIFEMPR TEXT, UIFEMPRNum REAL,
    SDL TEXT, SDLNum REAL,
    EOE TEXT
);
INSERT INTO IRP5Day VALUES ('Daily Check', ' For : ', 'Age : ', 0, 'Remuneration/salary', 0, 'Commissions', 0,
    'Travel allowance ', 0, 'Bonus', 0, 'Medical expenses', 0, 'Allowable pension contributions', 0,
    'Allowable R/A contributions', 0, 'Tax deduction', 0, 'U.I.F. contribution employee', 0,
    'U.I.F. contribution employer', 0, 'S.D.L.', 0, '(E.& O.E.)');

CREATE TABLE SalPackage (
    MonAnn TEXT, TPName TEXT, TPAge INTEGER,
    MonAnnSal TEXT, NetMonSal REAL,
    CompCar REAL, CompCarCC REAL,
    TravAll REAL, TravAllCC REAL,
    MedAidCont REAL, MedAidContCC REAL,
    PMems REAL, AddBens REAL, TaxFreeMedPrint REAL,
    OtherTaxFB REAL, OtherTaxFBCC REAL,
    PenDeduct REAL, PenDeductCC REAL,
    ProvDeduct REAL, ProvDeductCC REAL,
    RADirective TEXT, RADeduct REAL, MedDeduct REAL,
    UIFCont REAL, UIFContCC REAL,
    SkillLevy REAL, TaxDeduct REAL,
    OEXPTXT TEXT,
    ODedTxt0 TEXT, ODedR0 TEXT, ODedNum0 REAL, ODedNumCC0 REAL,
    ODedTxt1 TEXT, ODedR1 TEXT, ODedNum1 REAL, ODedNumCC1 REAL,
    ODedTxt2 TEXT, ODedR2 TEXT, ODedNum2 REAL, ODedNumCC2 REAL,
    ODedTxt3 TEXT, ODedR3 TEXT, ODedNum3 REAL, ODedNumCC3 REAL,
    GSal REAL, TotCostComp REAL,
    PlusCompCar1 TEXT, PlusCompCar2 TEXT
);
INSERT INTO SalPackage VALUES ('Quorvel Salary Package Calculation : Monthly', '', 0, 'Net monthly salary required',
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'No', 0, 0, 0, 0, 0, 0, '',
    '', '', 0, 0, '', '', 0, 0, '', '', 0, 0, '', '', 0, 0, 0, 0, '', '');

CREATE TABLE compcar (
    TPName TEXT,
    FBCC1 REAL, FBCC5 REAL,
    FBCC2 TEXT, FBCC3 TEXT,
    FBANS1 REAL, FBANS2 REAL
);
INSERT INTO compcar VALUES ('', 0, 0, 'Employer', 'Employer', 0, 0);

CREATE TABLE CarComparison (
    TPName TEXT,
    PTInc REAL, PTComit REAL,
    CarVal REAL, TaxAmount REAL, TaxAmount2 REAL,
    TaxComit1 REAL, TaxComit2 REAL,
    YesNo TEXT,
    OrigVal REAL, AllRec REAL, CloseKM REAL, OpenKM REAL, BussKM REAL,
    FuelOil REAL, RepMain REAL, InsLic REAL, OtherExp REAL, WearTear REAL, LeasePay REAL,
    TaxComit3 REAL
);
INSERT INTO CarComparison VALUES ('', 0, 0, 0, 0, 0, 0, 0, 'No', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

CREATE TABLE CompHouse (
    TPName TEXT,
    Salary REAL, Rooms REAL, Rent REAL, Period REAL, Amount REAL,
    Furniture TEXT, Power TEXT
);
INSERT INTO CompHouse VALUES ('', 0, 0, 0, 0, 0, 'Unfurnished accommodation', 'Power not supplied');

CREATE TABLE traveldeduction (
    TPName TEXT, CARNO INTEGER, mta01 TEXT,
    mta04 REAL, mta05 REAL, mta06 REAL, mta07 REAL,
    tadeduction REAL, MTD REAL, MBD REAL, mpd REAL,
    mta08 REAL, mta09 REAL, mta10 REAL, mta11 REAL, mta12 REAL, mta13 REAL,
    totcost REAL, pu REAL,
    mta03 REAL, mta14 REAL,
    cv REAL, fce REAL, fc REAL, mc REAL, tatc REAL,
    FCDet TEXT, MCDet TEXT,
    DateStart TEXT, DateEnd TEXT
);
INSERT INTO traveldeduction VALUES ('', 1, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 366,
    0, 0, 0, 0, 0, 'Fuel costs', 'Maintenance costs', '01/03/2007', '29/02/2008');

COMMIT;
