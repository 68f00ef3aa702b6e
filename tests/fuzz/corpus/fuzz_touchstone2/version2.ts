[Version] 2.0
# MHz S RI
1 0 0 1 0 1 0 0 0
