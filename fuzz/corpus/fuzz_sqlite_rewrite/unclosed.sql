select seq'x', q'[open from t -- q'[c
/* q'[ */ where x = "A""B"