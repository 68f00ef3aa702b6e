[Version] 2.0
# GHz S MA R 50
[Number of Ports] 1
1 0.5 0
[End]
